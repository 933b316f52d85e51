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

// Shows an OK-only box (modal: events, clipboard notices included, go on being handled). With
// seams().message set, the box is not shown; the hook sees what would have been.
void showMessage(QMessageBox::Icon icon, const QString& text, QWidget* parent = nullptr);

// A box with these buttons, in this order (the first is the default, the last answers Escape
// and the window's close button). Returns the index of the button chosen; with seams().ask set,
// the hook answers instead of a person.
int askMessage(QMessageBox::Icon icon, const QString& text, const QStringList& buttons,
               QWidget* parent = nullptr);
// The box being asked, if any, closes as if by Escape (the program is told to end meanwhile).
void closeQuestion();

} // namespace Shell

namespace Module1 {
// "系统错误!" followed by the description, critical icon, OK only.
void funShowErr(const QString& description, QWidget* parent = nullptr);
} // namespace Module1
