// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/ClipboardMonitor.h"

#include "clipboard/ClipboardPort.h"

// With a null port nothing is connected, so this monitor never schedules a notice, whatever window
// joins.
ClipboardMonitor::ClipboardMonitor(ClipboardPort* port, QObject* parent) : QObject(parent) {
    if (port) connect(port, &ClipboardPort::changed, this, &ClipboardMonitor::onChanged);
}

Shell::WindowHandle ClipboardMonitor::join(Shell::WindowHandle window) {
    window_ = window;
    // A later join replaces the earlier window, so only one window receives notices at a time.
    return nullptr;
}

void ClipboardMonitor::leave(Shell::WindowHandle window) {
    // A leave from any window other than the joined one is ignored, so it cannot detach the
    // current receiver.
    if (window_ == window) window_.clear();
}

void ClipboardMonitor::onChanged() {
    // While scheduled_ is set, further changes are dropped, so three changes in one pass of the
    // event loop queue one deliver and give one notice.
    if (!window_ || scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, &ClipboardMonitor::deliver, Qt::QueuedConnection);
}

void ClipboardMonitor::deliver() {
    scheduled_ = false;
    // The window may have left, or been destroyed so that the QPointer went null, between
    // scheduling and this call.
    if (!window_) return;
    ++delivered_;
    // scheduled_ was cleared before this send, so a change that arrives during it queues a fresh
    // notice.
    Shell::sendMessage(window_, Shell::WM_DRAWCLIPBOARD, 0, 0);
}

namespace Module1 {

Shell::WindowHandle SetClipboardViewer(ClipboardMonitor* monitor, Shell::WindowHandle hwnd) {
    return monitor ? monitor->join(hwnd) : nullptr;
}

void ChangeClipboardChain(ClipboardMonitor* monitor, Shell::WindowHandle hwnd, Shell::WindowHandle) {
    if (monitor) monitor->leave(hwnd);
}

} // namespace Module1
