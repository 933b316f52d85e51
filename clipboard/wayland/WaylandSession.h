// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clipboard/ClipboardSnapshot.h"
#include "clipboard/PipeTransfer.h"
#include "clipboard/wayland/WaylandDataControl.h"
#include "clipboard/wayland/WaylandOfferRead.h"

#include <QHash>
#include <chrono>
#include <functional>
#include <memory>
#include <poll.h>
#include <unordered_map>
#include <vector>

// What the Wayland reader's thread does between two polls: turns each selection into a snapshot
// by reading what capture needs through pipes, and serves the data sources we put on the
// clipboard. Lives on that thread only.
class WaylandSession : public WaylandDataControl::Listener {
public:
    using Deliver = std::function<void(const ClipboardSnapshot&)>;
    // A transfer that moves no byte for this long is given up.
    static constexpr std::chrono::milliseconds kStallLimit{2000};

    using Selection = WaylandDataControl::Selection;
    // Reads the given selection; the primary one is read for its text only.
    explicit WaylandSession(Deliver deliver, Selection watched = Selection::Clipboard);
    ~WaylandSession() override;

    // The selection present now is remembered, never read.
    bool connect();
    WaylandDataControl& control() { return control_; }
    bool finished() const { return finished_; }
    // While off, new selections are let go unread (monitoring switched off).
    void setWatching(bool on);

    // The pipes in flight, to poll; then what polling found, and the clock for time limits.
    void addPollFds(std::vector<pollfd>& fds) const;
    void handlePolled(const pollfd* fds, size_t count);
    void checkStalls(PipeTransfer::Clock::time_point now);
    // Milliseconds until the next time limit falls due; -1 when none runs.
    int pollTimeout(PipeTransfer::Clock::time_point now) const;

    void putText(const QString& text);
    void putImage(const QImage& image);
    void clear();

private:
    struct Job {
        wl_proxy* offer = nullptr;
        WaylandOfferRead read;
        std::unique_ptr<PipeReader> reader; // the part being read
    };
    using SourceData = QHash<QString, QByteArray>;

    void selectionChanged(wl_proxy* offer, const QStringList& formats) override;
    void sendRequested(wl_proxy* source, const QString& format, int fd) override;
    void sourceCancelled(wl_proxy* source) override;
    void deviceFinished() override;

    void fetchNext();
    void partRead();
    void deliverJob(bool readable);
    void dropJob();
    void putData(SourceData data);

    Deliver deliver_;
    Selection watched_;
    WaylandDataControl control_;
    bool connected_ = false;
    bool finished_ = false;
    wl_proxy* atStart_ = nullptr; // the selection found at start, not captured
    std::unique_ptr<Job> job_;
    std::unordered_map<wl_proxy*, std::shared_ptr<const SourceData>> sources_;
    std::vector<std::unique_ptr<PipeWriter>> writers_;
    bool watching_ = true;
};
