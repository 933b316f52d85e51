// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/ClipboardPort.h"
#include "shell/ClipboardSnapshot.h"

class WaylandClipboardReader;

// The clipboard of a Wayland session with data control: reads answer from the newest snapshot
// the reader delivered, so nothing here waits for another program; writes go through the
// reader's data sources, which work without the keyboard focus.
class WaylandClipboard : public ClipboardPort {
    Q_OBJECT
public:
    explicit WaylandClipboard(WaylandClipboardReader* reader, QObject* parent = nullptr);

    QStringList formats() override;
    QString readText() override;
    QImage readImage() override;
    QByteArray passwordHint() const override { return snapshot_.passwordHint; }
    void putText(const QString& text) override;
    void putImage(const QImage& image) override;
    void clear() override;
    void setWatching(bool on) override;

private:
    WaylandClipboardReader* reader_;
    ClipboardSnapshot snapshot_;
};
