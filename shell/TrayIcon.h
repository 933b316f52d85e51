// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QSystemTrayIcon;
class QWidget;

// The notification-area icon: the window's icon and a tooltip, no menu. Only a left click means
// something; it is announced as leftClicked.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TrayIcon() override;

    void show(const QIcon& icon, const QString& tip);
    void remove();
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
    QIcon image_;
    QString tip_;
};

namespace Module1 {
// Adds the icon for the form (with the form's icon, or a plain one while it has none) and removes it.
void funAddTray(TrayIcon& tray, QWidget* form);
void funDelTray(TrayIcon& tray);
} // namespace Module1
