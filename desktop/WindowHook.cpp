// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/WindowHook.h"

#include <QWidget>

namespace Shell {

namespace {
// The installed procedure lives with its window, as a child object: it goes when the window goes,
// so a later window at the same address never inherits it.
class InstalledProcedure : public QObject {
public:
    InstalledProcedure(WindowHandle window, WndProc procedure) : QObject(window), proc(procedure) {}
    WndProc proc;
};

InstalledProcedure* installed(WindowHandle hwnd) {
    const QObjectList& children = hwnd->children();
    // Installed after the window has built its controls, so it stands near the end.
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (auto* p = dynamic_cast<InstalledProcedure*>(*it)) return p;
    return nullptr;
}

WndProc procedureOf(WindowHandle hwnd) {
    const InstalledProcedure* p = installed(hwnd);
    return p ? p->proc : &defaultWndProc;
}
} // namespace

qintptr defaultWndProc(WindowHandle, quint32, quintptr, qintptr) {
    return 0;
}

WndProc setWindowProc(WindowHandle hwnd, WndProc proc) {
    if (!hwnd || !proc) return nullptr;
    InstalledProcedure* current = installed(hwnd);
    const WndProc previous = current ? current->proc : &defaultWndProc;
    if (proc == &defaultWndProc)
        delete current;
    else if (current)
        current->proc = proc;
    else
        new InstalledProcedure(hwnd, proc);
    return previous;
}

qintptr callWindowProc(WndProc proc, WindowHandle hwnd, quint32 msg, quintptr wParam, qintptr lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

qintptr sendMessage(WindowHandle hwnd, quint32 msg, quintptr wParam, qintptr lParam) {
    if (!hwnd) return 0;
    return callWindowProc(procedureOf(hwnd), hwnd, msg, wParam, lParam);
}

} // namespace Shell
