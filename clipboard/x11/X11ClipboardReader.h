// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clipboard/ClipboardReader.h"

#include <QByteArray>
#include <memory>
#include <thread>

// Reads the CLIPBOARD selection of an X server on an xcb connection and a thread of its own: the
// XFixes extension tells of every new owner, and each change is read whole (formats, the plain
// text, the best picture decoded, the password-manager hint) before it reaches the UI thread. An
// owner that hangs stalls only this thread, and for at most two seconds without progress.
class X11ClipboardReader : public ClipboardReader {
    Q_OBJECT
public:
    // selection: the X selection to watch; the primary selection ("PRIMARY") is read the same way.
    explicit X11ClipboardReader(QObject* parent = nullptr, QByteArray selection = "CLIPBOARD");
    ~X11ClipboardReader() override;

    bool start() override;
    void stop() override;
    QString name() const override;

    // Why start() failed, in a few words.
    QString error() const { return error_; }

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
    std::thread thread_;
    QString error_;
    QByteArray selection_;
};
