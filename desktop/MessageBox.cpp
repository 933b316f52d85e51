// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/MessageBox.h"
#include "desktop/BoxIcons.h"
#include "seams/Seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QStyle>

namespace Shell {

namespace {
// Marks a box that asks, so that closeQuestion finds it among the open windows.
constexpr char kAsking[] = "zepaAsking";

// Our own pictures, at the box's scale: the style's are dated and blurry at 2x.
void useOwnIcon(QMessageBox& box, QMessageBox::Icon icon, QWidget* parent) {
    // Nothing is set for NoIcon, so the box keeps no picture.
    if (icon == QMessageBox::NoIcon) return;
    const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    // The scale follows the parent's screen, or the application's ratio without a parent, so the
    // pixmap is asked for at the side the style wants in device pixels.
    const qreal scale = parent ? parent->devicePixelRatioF() : qApp->devicePixelRatio();
    box.setIconPixmap(boxIcon(icon).pixmap(QSize(side, side), scale));
}
} // namespace

int askMessage(QMessageBox::Icon icon, const QString& text, const QStringList& buttons, QWidget* parent) {
    // Every box carries the application title; only the text varies.
    const ShownMessage shown{icon, kAppTitle, text};
    if (const auto& ask = seams().ask) return ask(shown, buttons);
    if (!parent) parent = QApplication::activeWindow();
    QMessageBox box(icon, shown.title, shown.text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("zepaMessageBox"));
    useOwnIcon(box, icon, parent);
    QList<QPushButton*> added;
    for (const QString& label : buttons)
        added << box.addButton(label, QMessageBox::AcceptRole);
    // With no labels, no box is shown and -1 is the answer.
    if (added.isEmpty()) return -1;
    box.setDefaultButton(added.first());
    box.setEscapeButton(added.last());
    // Only boxes marked here are reached by closeQuestion; boxes from showMessage never are.
    box.setProperty(kAsking, true);
    box.exec();
    const qsizetype chosen = added.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    // A close that leaves none of the added buttons as clicked counts as the last, escape, button:
    // with labels {"是", "否"} the answer is then 1.
    return chosen < 0 ? static_cast<int>(added.size() - 1) : static_cast<int>(chosen);
}

void closeQuestion() {
    // Every marked top-level box is rejected, including one opened while another is still waiting.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->property(kAsking).toBool())
            box->reject();
}

void showMessage(QMessageBox::Icon icon, const QString& text, QWidget* parent) {
    const ShownMessage shown{icon, kAppTitle, text};
    // The hook receives the same title and text the box would show, and no box opens.
    if (const auto& message = seams().message) {
        message(shown);
        return;
    }
    if (!parent) parent = QApplication::activeWindow();
    QMessageBox box(icon, shown.title, shown.text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("zepaMessageBox"));
    useOwnIcon(box, icon, parent);
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
        ok->setText(QStringLiteral("确定"));
        ok->setIcon(okButtonIcon());
    }
    box.exec();
}

} // namespace Shell

namespace Module1 {

void funShowErr(const QString& description, QWidget* parent) {
    // The fixed prefix goes right before the description with no separator, in a critical box.
    Shell::showMessage(QMessageBox::Critical, QStringLiteral("系统错误!") + description, parent);
}

} // namespace Module1
