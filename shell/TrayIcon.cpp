#include "shell/TrayIcon.h"

#include <QSystemTrayIcon>
#include <QWidget>

namespace Module1 {

TrayData trayData;

void funAddTray(QWidget* form) {
    trayData.uID = 0;
    trayData.hWnd = form;
    trayData.uFlags = 7;
    trayData.uCallbackMessage = Shell::WM_TRAYICON;
    trayData.szTip = QStringLiteral("Zepa超级剪贴板");
    if (!trayData.icon) trayData.icon = new QSystemTrayIcon(form);
    trayData.icon->setIcon(form ? form->windowIcon() : QIcon());
    trayData.icon->setToolTip(trayData.szTip);
    QObject::connect(trayData.icon, &QSystemTrayIcon::activated, trayData.icon,
                     [](QSystemTrayIcon::ActivationReason reason) {
                         if (reason != QSystemTrayIcon::Trigger) return;
                         Shell::sendMessage(trayData.hWnd, trayData.uCallbackMessage, 0, Shell::WM_LBUTTONUP);
                     });
    trayData.icon->show();
}

void funDelTray(QWidget*) {
    trayData.uFlags = 0;
    if (trayData.icon) {
        trayData.icon->hide();
        delete trayData.icon;
        trayData.icon = nullptr;
    }
}

bool funTrayAvailable() {
    return trayData.icon && trayData.icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace Module1
