#pragma once

#include "shell/WindowHook.h"

#include <QIcon>
#include <QString>

class QSystemTrayIcon;
class QWidget;

// The notification-area icon. A left click reaches the window's procedure as WM_TRAYICON with
// WM_LBUTTONUP; other mouse activity does nothing.
namespace Module1 {

struct TrayData {
    quint32 cbSize = sizeof(TrayData);
    Shell::WindowHandle hWnd = nullptr;
    quint32 uID = 0;
    quint32 uFlags = 0; // NIF_MESSAGE | NIF_ICON | NIF_TIP while added
    quint32 uCallbackMessage = 0;
    QIcon hIcon; // the window's icon as it was when the icon was added
    QString szTip;
    QSystemTrayIcon* icon = nullptr; // the icon in the notification area while added
};

extern TrayData trayData;

void funAddTray(QWidget* form);
void funDelTray(QWidget* form);

// Whether the desktop has a notification area that shows our icon right now.
bool funTrayAvailable();

} // namespace Module1
