// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clipboard/ClipboardSnapshot.h"
#include "clipboard/PipeTransfer.h"

#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

// What capture reads of one Wayland offer, apart from the connection: from the MIME names it
// offers, the parts to fetch in order (the password hint first, then the text, then the picture),
// each read through a pipe, and the snapshot they make.
class WaylandOfferRead {
public:
    // Without pictures, only the hint and the text are fetched (a selection's texts).
    explicit WaylandOfferRead(const QStringList& formats, bool pictures = true);

    // Whether every part to fetch has been read (or the rest is not to be read).
    bool done() const { return next_ >= parts_.size(); }
    // The format of the part to fetch next; only while not done.
    const QString& format() const { return parts_[next_].second; }
    // The reader for the part to fetch next, on the read end of its pipe (which it then owns).
    std::unique_ptr<PipeReader> reader(int fd) const;
    // The part to fetch next has been read whole by reader.
    void partRead(PipeReader& reader);
    // The snapshot, its picture decoded. One that could not be read whole offers its formats with
    // nothing in them. Call once.
    ClipboardSnapshot finish(bool readable);

private:
    enum class Part { Hint, Text, Image };
    ClipboardSnapshot snapshot_;
    std::vector<std::pair<Part, QString>> parts_;
    size_t next_ = 0;
    QByteArray imageBytes_;
};
