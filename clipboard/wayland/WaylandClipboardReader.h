// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clipboard/ClipboardReader.h"
#include "clipboard/ClipboardWriter.h"
#include "clipboard/wayland/WaylandDataControl.h"

#include <QImage>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class WaylandSession;

// Watches the clipboard of a Wayland session through the data-control protocol, on a Wayland
// connection and thread of its own: it sees every change whichever window has the focus. It also
// puts content on that clipboard through a data source of ours, which its thread serves. A second
// instance can watch the primary selection instead, for its texts.
class WaylandClipboardReader : public ClipboardReader, public ClipboardWriter {
    Q_OBJECT
public:
    using Selection = WaylandDataControl::Selection;
    explicit WaylandClipboardReader(QObject* parent = nullptr, Selection watched = Selection::Clipboard);
    ~WaylandClipboardReader() override;

    bool start() override;
    void stop() override;
    // Monitoring off: changes are let go without asking their owners anything.
    void setWatching(bool on) override;
    QString name() const override;
    // The protocol in use, "ext-data-control-v1" or "wlr-data-control-unstable-v1".
    QString protocol() const { return protocol_; }

    // Each takes effect on the reader's thread; the change comes back as a snapshot like any
    // other.
    void putText(const QString& text) override;
    void putImage(const QImage& image) override;
    void clear() override;

private:
    void post(std::function<void(WaylandSession&)> command);
    void wake();
    void run();

    Selection watched_;
    std::unique_ptr<WaylandSession> session_;
    std::thread thread_;
    QString protocol_;
    int wakeFd_ = -1;
    std::mutex mutex_;
    std::vector<std::function<void(WaylandSession&)>> commands_;
    bool stopping_ = false;
};
