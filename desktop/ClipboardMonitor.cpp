// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/ClipboardMonitor.h"

#include "clipboard/ClipboardPort.h"

namespace {
ClipboardMonitor* theMonitor = nullptr;
}

ClipboardMonitor::ClipboardMonitor(ClipboardPort* port, QObject* parent) : QObject(parent) {
    if (port) connect(port, &ClipboardPort::changed, this, &ClipboardMonitor::onChanged);
    theMonitor = this;
}

ClipboardMonitor::~ClipboardMonitor() {
    if (theMonitor == this) theMonitor = nullptr;
}

ClipboardMonitor* ClipboardMonitor::instance() {
    return theMonitor;
}

Shell::WindowHandle ClipboardMonitor::join(Shell::WindowHandle window) {
    window_ = window;
    return nullptr;
}

void ClipboardMonitor::leave(Shell::WindowHandle window) {
    if (window_ == window) window_.clear();
}

void ClipboardMonitor::onChanged() {
    if (!window_ || scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, &ClipboardMonitor::deliver, Qt::QueuedConnection);
}

void ClipboardMonitor::deliver() {
    scheduled_ = false;
    if (!window_) return;
    ++delivered_;
    Shell::sendMessage(window_, Shell::WM_DRAWCLIPBOARD, 0, 0);
}

namespace Module1 {

Shell::WindowHandle SetClipboardViewer(Shell::WindowHandle hwnd) {
    ClipboardMonitor* m = ClipboardMonitor::instance();
    return m ? m->join(hwnd) : nullptr;
}

void ChangeClipboardChain(Shell::WindowHandle hwnd, Shell::WindowHandle) {
    if (ClipboardMonitor* m = ClipboardMonitor::instance()) m->leave(hwnd);
}

} // namespace Module1
