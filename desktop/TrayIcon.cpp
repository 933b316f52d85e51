// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/TrayIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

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

TrayIcon::~TrayIcon() {
    remove();
}

void TrayIcon::show(const QIcon& icon, const QString& tip) {
    image_ = icon;
    tip_ = tip;
    if (!icon_) {
        icon_ = new QSystemTrayIcon(this);
        connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // The right button opens the menu (Qt does that); the middle one does nothing.
            if (reason == QSystemTrayIcon::Trigger) emit leftClicked();
        });
    }
    if (menu_) icon_->setContextMenu(menu_);
    icon_->setIcon(image_);
    icon_->setToolTip(tip_);
    icon_->show();
}

void TrayIcon::setTip(const QString& tip) {
    tip_ = tip;
    if (icon_) icon_->setToolTip(tip_);
}

void TrayIcon::remove() {
    if (!icon_) return;
    icon_->hide();
    delete icon_;
    icon_ = nullptr;
}

void TrayIcon::setMenu(QMenu* menu) {
    menu_ = menu;
    if (icon_) icon_->setContextMenu(menu_);
}

bool TrayIcon::available() const {
    return icon_ && icon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

namespace Module1 {

void funAddTray(TrayIcon& tray, QWidget* form) {
    const QIcon windowIcon = form ? form->windowIcon() : QIcon();
    tray.show(windowIcon.isNull() ? plainIcon() : windowIcon, QStringLiteral("Zepa超级剪贴板"));
}

void funDelTray(TrayIcon& tray) {
    tray.remove();
}

} // namespace Module1
