// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class QWidget;

// The small stand-in for a window-procedure replacement: the clipboard and tray notices that a
// window receives go through the procedure installed for it; every other event stays with Qt.
namespace Shell {

using WindowHandle = QWidget*;
using WndProc = qintptr (*)(WindowHandle hwnd, quint32 msg, quintptr wParam, qintptr lParam);

inline constexpr quint32 WM_DRAWCLIPBOARD = 0x308;
inline constexpr quint32 WM_TRAYICON = 0x7E9;
inline constexpr quint32 WM_LBUTTONUP = 0x202;
inline constexpr quint32 WM_RBUTTONUP = 0x205;
inline constexpr quint32 WM_MOUSEMOVE = 0x200;

// The procedure a window has before anyone replaces it: Qt already handles everything else, so
// the notices themselves need nothing here.
qintptr defaultWndProc(WindowHandle hwnd, quint32 msg, quintptr wParam, qintptr lParam);

// Installs proc for the window and returns the one it replaces (never null for a live window;
// null for a null window, which is the failure the caller reports).
WndProc setWindowProc(WindowHandle hwnd, WndProc proc);
qintptr callWindowProc(WndProc proc, WindowHandle hwnd, quint32 msg, quintptr wParam, qintptr lParam);
// Delivers a notice to the window's current procedure (SendMessage); a null window ignores it.
qintptr sendMessage(WindowHandle hwnd, quint32 msg, quintptr wParam, qintptr lParam);

} // namespace Shell
