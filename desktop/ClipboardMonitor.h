// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/WindowHook.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class ClipboardPort;

// Turns clipboard changes into WM_DRAWCLIPBOARD notices for the window that joined. A change is a
// prompt to re-read, not the data itself: changes that arrive before the last notice has been
// handled are merged, so a burst ends in one read of what the clipboard finally holds.
class ClipboardMonitor : public QObject {
    Q_OBJECT
public:
    explicit ClipboardMonitor(ClipboardPort* port, QObject* parent = nullptr);

    // The window that gets the notices from now on; X11 has no viewer chain, so no next viewer.
    Shell::WindowHandle join(Shell::WindowHandle window);
    void leave(Shell::WindowHandle window);
    bool joined() const { return !window_.isNull(); }

    // How many notices were delivered (the benchmark and tests read it).
    quint64 noticesDelivered() const { return delivered_; }

private:
    void onChanged();
    void deliver();

    QPointer<QWidget> window_;
    bool scheduled_ = false;
    quint64 delivered_ = 0;
};

namespace Module1 {

// Joining and leaving the notices of this monitor; with none, nothing is joined.
Shell::WindowHandle SetClipboardViewer(ClipboardMonitor* monitor, Shell::WindowHandle hwnd);
void ChangeClipboardChain(ClipboardMonitor* monitor, Shell::WindowHandle hwnd, Shell::WindowHandle next);

} // namespace Module1
