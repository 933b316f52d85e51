// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MessageBox.h"
#include "shell/BoxIcons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyle>

namespace Shell {

namespace {
// A function-local static holds the hook, which is empty until a test installs one.
MessageHook& hook() {
    static MessageHook h;
    return h;
}
} // namespace

void setMessageHook(MessageHook h) {
    hook() = std::move(h);
}

void showMessage(QMessageBox::Icon icon, const QString& text, QWidget* parent) {
    const ShownMessage shown{icon, kAppTitle, text};
    // With a hook set, no widget is created at all; the hook receives the icon, the application
    // title and the text.
    if (hook()) {
        hook()(shown);
        return;
    }
    // With no window active the box stays without a parent.
    if (!parent) parent = QApplication::activeWindow();
    QMessageBox box(icon, shown.title, shown.text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("zepaMessageBox"));
    // Our own pictures, at the box's scale: the style's are dated and blurry at 2x.
    const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    // The parent's ratio is used when there is a parent, and otherwise the application's ratio.
    const qreal scale = parent ? parent->devicePixelRatioF() : qApp->devicePixelRatio();
    // With NoIcon the box keeps no pixmap.
    if (icon != QMessageBox::NoIcon) box.setIconPixmap(boxIcon(icon).pixmap(QSize(side, side), scale));
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
        ok->setText(QStringLiteral("确定"));
        ok->setIcon(okButtonIcon());
    }
    box.exec();
}

} // namespace Shell

namespace Module1 {

void funShowErr(const QString& description, QWidget* parent) {
    // The description follows the prefix directly, with no separator, so callers supply any
    // spacing.
    Shell::showMessage(QMessageBox::Critical, QStringLiteral("系统错误!") + description, parent);
}

} // namespace Module1
