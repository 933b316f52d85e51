// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/InputBox.h"

#include <QApplication>
#include <QInputDialog>

namespace Shell {

namespace {
// A function-local static holds the hook, which is empty until a test sets one.
InputHook& hook() {
    static InputHook h;
    return h;
}
} // namespace

void setInputHook(InputHook h) {
    hook() = std::move(h);
}

QString inputBox(const QString& prompt, const QString& title, QWidget* parent) {
    // A set hook answers in place of the dialog, and no window is built.
    if (hook()) return hook()(prompt, title);
    if (!parent) parent = QApplication::activeWindow();
    QInputDialog box(parent);
    box.setObjectName(QStringLiteral("zepaInputBox"));
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(QString());
    box.setOkButtonText(QStringLiteral("确定"));
    box.setCancelButtonText(QStringLiteral("取消"));
    // Cancel or close gives a null string. An accepted field returns its text, which may be empty.
    if (box.exec() != QDialog::Accepted) return QString();
    return box.textValue();
}

} // namespace Shell
