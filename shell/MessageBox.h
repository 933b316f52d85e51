// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// Modal message boxes titled with the application's name. Tests install an answer hook so that
// no box ever waits for a person.
namespace Shell {

inline const QString kAppTitle = QStringLiteral("Zepa超级剪贴板");

struct ShownMessage {
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

using MessageHook = std::function<void(const ShownMessage&)>;

// Shows an OK-only box (modal: events, clipboard notices included, go on being handled).
void showMessage(QMessageBox::Icon icon, const QString& text, QWidget* parent = nullptr);
// With a hook set, the box is not shown; the hook sees what would have been.
void setMessageHook(MessageHook hook);

} // namespace Shell

namespace Module1 {
// "系统错误!" followed by the description, critical icon, OK only.
void funShowErr(const QString& description, QWidget* parent = nullptr);
} // namespace Module1
