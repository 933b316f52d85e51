// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clipboard/ClipboardSnapshot.h"

#include <QObject>
#include <QString>

// Watches the system clipboard on a connection and thread of its own and turns each change into
// one snapshot. Nothing it does makes the UI thread wait for another program.
class ClipboardReader : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts watching; false when this desktop offers the reader nothing to watch with (the
    // caller then picks another reader). What is on the clipboard at start gives no snapshot.
    virtual bool start() = 0;
    virtual void stop() = 0;
    // The monitoring switch. Started again, a reader ignores what was copied meanwhile.
    virtual void setWatching(bool on) {
        if (on)
            start();
        else
            stop();
    }
    // Shown to the user: "X11", "Wayland data-control".
    virtual QString name() const = 0;

signals:
    // Delivered on the thread the reader was created on (the UI thread), newest change last.
    void snapshotReady(const ClipboardSnapshot& snapshot);
};
