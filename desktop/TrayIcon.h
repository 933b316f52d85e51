// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;
class QWidget;

// The notification-area icon: the window's icon, a tooltip and the menu its owner gives it. A
// left click is announced as leftClicked; the right button opens the menu.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TrayIcon() override;

    void show(const QIcon& icon, const QString& tip);
    void remove();
    // A new tooltip; kept for the next show while no icon is shown.
    void setTip(const QString& tip);
    // The menu of a right click (the caller keeps it); kept across remove and show.
    void setMenu(QMenu* menu);
    bool shown() const { return icon_ != nullptr; }
    // The icon as it was when it was added, and its tooltip.
    const QIcon& icon() const { return image_; }
    const QString& tip() const { return tip_; }
    // Whether the desktop has a notification area that shows our icon right now.
    bool available() const;
    // The icon in the notification area while shown (tests read it).
    QSystemTrayIcon* systemIcon() const { return icon_; }

signals:
    void leftClicked();

private:
    QSystemTrayIcon* icon_ = nullptr;
    QMenu* menu_ = nullptr;
    QIcon image_;
    QString tip_;
};

namespace Module1 {
// Adds the icon for the form (with the form's icon, or a plain one while it has none) and removes it.
void funAddTray(TrayIcon& tray, QWidget* form);
void funDelTray(TrayIcon& tray);
} // namespace Module1
