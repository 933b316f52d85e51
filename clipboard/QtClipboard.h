// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clipboard/ClipboardPort.h"

// The system clipboard (the CLIPBOARD selection on X11) through QClipboard. Each read asks the
// owner for exactly one format, so a change costs one transfer per history it feeds.
class QtClipboard : public ClipboardPort {
    Q_OBJECT
public:
    explicit QtClipboard(QObject* parent = nullptr);

    QStringList formats() override;
    QString readText() override;
    QImage readImage() override;
    QByteArray passwordHint() const override;
    void putText(const QString& text) override;
    void putImage(const QImage& image) override;
    void clear() override;
    // Qt's clipboard asks the owner on this thread and waits for it.
    bool readsWait() const override { return true; }

private:
    QStringList formats_; // what the owner offers, asked once per change
    bool formatsKnown_ = false;
};
