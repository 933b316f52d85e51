// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clipboard/ClipboardPort.h"
#include "clipboard/ClipboardReader.h"
#include "clipboard/ClipboardWriter.h"

#include <QList>
#include <memory>

// The clipboard as a reader saw it, whichever reader that is (X11 or Wayland): questions about the
// current content are answered from a snapshot, without asking the owner again. Snapshots queue
// and become current one at a time, each with its own changed(), so a window that falls behind
// still captures every change the reader read whole. Putting content on the clipboard and
// emptying it go to the writer, whose copies the reader then sees like any other.
class SnapshotClipboard : public ClipboardPort {
    Q_OBJECT
public:
    // Takes the reader, started or not; changed() follows each of its snapshots. The writer may be
    // the reader itself (a Wayland data-control source); none means Qt's clipboard.
    explicit SnapshotClipboard(std::unique_ptr<ClipboardReader> reader, ClipboardWriter* writer = nullptr,
                               QObject* parent = nullptr);
    ~SnapshotClipboard() override;

    QStringList formats() override;
    QString readText() override;
    QImage readImage() override;
    void releaseImage() override { snapshot_.image = QImage(); }
    void putText(const QString& text) override;
    void putImage(const QImage& image) override;
    void clear() override;
    void setWatching(bool on) override;
    bool watchesOnItsOwn() const override { return true; }

    // What the owner says about the content being a password; null when it says nothing.
    QByteArray passwordHint() const override { return snapshot_.passwordHint; }
    ClipboardReader* reader() const { return reader_.get(); }

private:
    void take(const ClipboardSnapshot& snapshot);
    void advance();

    std::unique_ptr<ClipboardReader> reader_;
    std::unique_ptr<ClipboardWriter> ownWriter_; // Qt's clipboard, when no writer was given
    ClipboardWriter* writer_;
    ClipboardSnapshot snapshot_;
    QList<ClipboardSnapshot> waiting_; // read, not yet current
    bool advancing_ = false;
};
