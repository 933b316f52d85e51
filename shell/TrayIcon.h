#pragma once

#include "shell/WindowHook.h"

#include <QString>

class QSystemTrayIcon;
class QWidget;

// The notification-area icon. A left click reaches the window's procedure as WM_TRAYICON with
// WM_LBUTTONUP; other mouse activity does nothing.
namespace Module1 {

struct TrayData {
    Shell::WindowHandle hWnd = nullptr;
    quint32 uID = 0;
    quint32 uFlags = 0; // NIF_MESSAGE | NIF_ICON | NIF_TIP while added
    quint32 uCallbackMessage = 0;
    QString szTip;
    QSystemTrayIcon* icon = nullptr; // what stands for the icon handle here
};

extern TrayData trayData;

void funAddTray(QWidget* form);
void funDelTray(QWidget* form);

// Whether the desktop has a notification area that shows our icon right now.
bool funTrayAvailable();

} // namespace Module1
