// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clipboard/ClipboardPort.h"
#include "desktop/ClipboardMonitor.h"
#include "desktop/WindowHook.h"

#include <QStringList>
#include <QWidget>

// The window's end of the capture path without the window: a widget that joined the clipboard
// notices and notes, at each notice, the text the port holds then, as a capture reads it. Notices
// merged on the way show up as texts missing here.
class NoticeRecorder {
public:
    explicit NoticeRecorder(ClipboardPort& port) : port_(port), monitor_(&port) {
        current_ = this;
        monitor_.join(&window_);
        Shell::setWindowProc(&window_, &procedure);
    }
    ~NoticeRecorder() {
        Shell::setWindowProc(&window_, &Shell::defaultWndProc);
        monitor_.leave(&window_);
        current_ = nullptr;
    }
    NoticeRecorder(const NoticeRecorder&) = delete;
    NoticeRecorder& operator=(const NoticeRecorder&) = delete;

    QStringList captured;

private:
    static qintptr procedure(Shell::WindowHandle, quint32 msg, quintptr, qintptr) {
        if (msg == Shell::WM_DRAWCLIPBOARD && current_) current_->captured << current_->port_.readText();
        return 0;
    }
    static inline NoticeRecorder* current_ = nullptr;
    ClipboardPort& port_;
    QWidget window_;
    ClipboardMonitor monitor_;
};
