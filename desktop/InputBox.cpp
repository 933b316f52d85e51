// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/InputBox.h"
#include "desktop/BoxIcons.h"
#include "seams/Seams.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPushButton>

namespace Shell {

QString inputBox(const QString& prompt, const QString& title, QWidget* parent) {
    // With the hook set, its answer is returned as it is and parent is never used.
    if (const auto& input = seams().input) return input(prompt, title);
    // The active window may also be null, and then the box has no owner.
    if (!parent) parent = QApplication::activeWindow();
    QInputDialog box(parent);
    box.setObjectName(QStringLiteral("zepaInputBox"));
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(QString());
    box.setOkButtonText(QStringLiteral("确定"));
    box.setCancelButtonText(QStringLiteral("取消"));
    // Our own button pictures whatever the theme: some themes give dialog buttons dated ones.
    if (auto* buttons = box.findChild<QDialogButtonBox*>()) {
        // Either button may be missing; each gets its picture only when found.
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setIcon(okButtonIcon());
        if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
            cancel->setIcon(cancelButtonIcon());
    }
    // Cancel and closing both give an empty text, and so does OK on an empty field, so callers
    // cannot tell these apart.
    if (box.exec() != QDialog::Accepted) return QString();
    return box.textValue();
}

} // namespace Shell
