// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>

namespace Shell {

namespace {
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
    if (hook()) {
        hook()(shown);
        return;
    }
    if (!parent) parent = QApplication::activeWindow();
    QMessageBox box(icon, shown.title, shown.text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("zepaMessageBox"));
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setText(QStringLiteral("确定"));
    box.exec();
}

} // namespace Shell

namespace Module1 {

void funShowErr(const QString& description, QWidget* parent) {
    Shell::showMessage(QMessageBox::Critical, QStringLiteral("系统错误!") + description, parent);
}

} // namespace Module1
