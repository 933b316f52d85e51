#include "shell/TrayIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

namespace Module1 {

TrayData trayData;

namespace {
// Stands in while the window has no icon of its own, so that the tray entry is never blank.
QIcon plainIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2f, 0x55, 0x8c), 2));
    p.setBrush(QColor(0x4a, 0x7a, 0xbf));
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 5, 5);
    return QIcon(pixmap);
}
} // namespace

void funAddTray(QWidget* form) {
    trayData.uID = 0;
    trayData.hWnd = form;
    trayData.cbSize = sizeof(TrayData);
    const QIcon windowIcon = form ? form->windowIcon() : QIcon();
    trayData.hIcon = windowIcon.isNull() ? plainIcon() : windowIcon;
    trayData.uFlags = 7;
    trayData.uCallbackMessage = Shell::WM_TRAYICON;
    trayData.szTip = QStringLiteral("Zepa超级剪贴板");
    if (!trayData.icon) {
        trayData.icon = new QSystemTrayIcon(form);
        QObject::connect(trayData.icon, &QSystemTrayIcon::activated, trayData.icon,
                         [](QSystemTrayIcon::ActivationReason reason) {
                             // Only the left click means something; the right button and the
                             // middle button do nothing.
                             if (reason != QSystemTrayIcon::Trigger) return;
                             Shell::sendMessage(trayData.hWnd, trayData.uCallbackMessage, 0,
                                                Shell::WM_LBUTTONUP);
                         });
    }
    trayData.icon->setIcon(trayData.hIcon);
    trayData.icon->setToolTip(trayData.szTip);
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
