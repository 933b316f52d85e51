// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptureFixture.h"
#include "ModalDriver.h"
#include "dialogs/ChoiceBox.h"
#include "dialogs/frmOptions.h"
#include "dialogs/frmSetSkin.h"

#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// findText returns -1 when no item matches exactly, so a misspelt choice clears the selection.
// activated is emitted by hand because setCurrentIndex emits only currentIndexChanged, and Qt
// emits activated only on user interaction.
void choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text, Qt::MatchExactly);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The window as at start-up, with clipboard changes coming through the monitor.
class DialogsFromMain : public CaptureFixture {
protected:
    DialogsFromMain() : CaptureFixture(Through::Monitor) {}
};

TEST_F(DialogsFromMain, EachOpeningIsAFreshModalDialogWhileCaptureGoesOn) {
    // Four ways to open the two dialogs, each tried in turn against the same main window.
    const struct {
        const char* how;
        const char* dialog;
        std::function<void(frmMain&)> open;
    } openers[] = {
        {"menuOption", "frmOptions", [](frmMain& f) { f.menuOption_Click(); }},
        {"toolbar icon 6", "frmOptions", [](frmMain& f) { f.imgTool_Click(6); }},
        {"menuSkin", "frmSetSkin", [](frmMain& f) { f.menuSkin_Click(); }},
        {"toolbar icon 5", "frmSetSkin", [](frmMain& f) { f.imgTool_Click(5); }},
    };
    // A plain magenta icon on the main window. The open dialog's icon must show magenta at its
    // centre pixel.
    QPixmap mark(16, 16);
    mark.fill(Qt::magenta);
    form->setWindowIcon(QIcon(mark));
    int n = 0;
    for (const auto& o : openers) {
        SCOPED_TRACE(o.how);
        // n counts the openings. Each copied text carries its number, so each capture is distinct
        // and the list must hold exactly n entries.
        const QString text = QStringLiteral("copied while open %1").arg(++n);
        QPointer<QDialog> opened;
        bool captured = false;
        whileModal([&] { o.open(*form); },
                   [&](QDialog& d) {
                       opened = &d;
                       EXPECT_EQ(d.objectName(), QString::fromLatin1(o.dialog));
                       EXPECT_TRUE(d.isModal());
                       EXPECT_EQ(d.parentWidget(), form.get());
                       EXPECT_EQ(d.windowIcon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::magenta));
                       clip.putText(text);
                       // Capture must go on while the modal dialog runs, and the result is checked
                       // only after the dialog closes.
                       captured = waitUntil([&] { return form->lstTxt->count() == n; });
                       // Rejecting closes the dialog, so the opener returns and the loop moves to
                       // the next way of opening.
                       d.reject();
                   });
        EXPECT_TRUE(captured);
        EXPECT_EQ(history().text(n - 1), text);
        // A QPointer becomes null when its object is deleted. Null here means the dialog was
        // destroyed on closing, so the next opening builds a new one.
        EXPECT_TRUE(opened.isNull()); // discarded on closing
    }
}

TEST_F(DialogsFromMain, TextDisplayDialogRestylesOnlyTheTextBoxAndReopensFromItsDesign) {
    // Saved so the test can show that applying a style leaves the history list untouched.
    const QFont listFont = form->lstTxt->font();
    const QPalette listPalette = form->lstTxt->palette();
    whileModal([&] { form->menuSkin_Click(); },
               [&](QDialog& d) {
                   // The static_cast relies on menuSkin_Click opening a frmSetSkin, which the
                   // first test checks by object name.
                   auto& skin = static_cast<frmSetSkin&>(d);
                   choose(skin.cmbIBU, QStringLiteral("粗体"));
                   choose(skin.cmbSize, QStringLiteral("16"));
                   choose(skin.cmbFColor, QStringLiteral("白色"));
                   choose(skin.cmbBColor, QStringLiteral("蓝色"));
                   skin.cmdApply->click();
               });
    EXPECT_TRUE(form->txtMain->font().bold());
    EXPECT_DOUBLE_EQ(form->txtMain->font().pointSizeF(), 16.0);
    EXPECT_EQ(form->txtMain->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(form->txtMain->palette().color(QPalette::Base), QColor(Qt::blue));
    EXPECT_EQ(form->lstTxt->font(), listFont);
    EXPECT_EQ(form->lstTxt->palette().color(QPalette::Base), listPalette.color(QPalette::Base));

    QStringList shown;
    whileModal(
        [&] { form->menuSkin_Click(); },
        [&](QDialog& d) {
            auto& skin = static_cast<frmSetSkin&>(d);
            // The second opening reads all five choices. They must be the design defaults, not the
            // ones just applied.
            for (ChoiceBox* box : {skin.cmbFColor, skin.cmbBColor, skin.cmbFont, skin.cmbIBU, skin.cmbSize})
                shown << box->currentText();
            EXPECT_FALSE(skin.txtPre->font().bold());
            skin.cmdCancel->click();
        });
    EXPECT_EQ(shown.join(u' '), QStringLiteral("黑色 白色 宋体 常规 9"));
    EXPECT_TRUE(form->txtMain->font().bold()); // cancel kept the applied look
}

} // namespace
