// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/WindowHook.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace Shell {

namespace {
QHash<WindowHandle, WndProc>& procedures() {
    static QHash<WindowHandle, WndProc> table;
    return table;
}
} // namespace

qintptr defaultWndProc(WindowHandle, quint32, quintptr, qintptr) {
    return 0;
}

WndProc setWindowProc(WindowHandle hwnd, WndProc proc) {
    if (!hwnd || !proc) return nullptr;
    WndProc previous = procedures().value(hwnd, &defaultWndProc);
    if (proc == &defaultWndProc)
        procedures().remove(hwnd);
    else
        procedures().insert(hwnd, proc);
    return previous;
}

qintptr callWindowProc(WndProc proc, WindowHandle hwnd, quint32 msg, quintptr wParam, qintptr lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

qintptr sendMessage(WindowHandle hwnd, quint32 msg, quintptr wParam, qintptr lParam) {
    if (!hwnd) return 0;
    return callWindowProc(procedures().value(hwnd, &defaultWndProc), hwnd, msg, wParam, lParam);
}

} // namespace Shell
