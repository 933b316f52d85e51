// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModalDriver.h"
#include "WidgetInput.h"
#include "dialogs/ChoiceBox.h"
#include "dialogs/frmSetSkin.h"
#include "mainwindow/TextBox.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Picking an item as the drop-down list does it: the item becomes current, then it is announced.
void choose(QComboBox* box, const QString& text) {
    // findText with MatchExactly needs the whole item text. If the item is missing, the ASSERT
    // only leaves this helper, so the calling test goes on. setCurrentIndex does not emit
    // activated, which is why it is emitted by hand afterwards.
    const int index = box->findText(text, Qt::MatchExactly);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The Text role is the foreground colour of an edit widget; the Base role, below, is its
// background.
QColor textColor(const QWidget* w) {
    return w->palette().color(QPalette::Text);
}
QColor baseColor(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}

// What the preview looks like before anything is chosen.
struct Look {
    QString family;
    bool bold;
    bool italic;
    double size;
    QColor text;
    QColor base;
};
// A widget's whole look as the dialog can change it: font family, bold, italic, point size, text
// colour and background colour.
Look lookOf(const QWidget* w) {
    const QFont f = w->font();
    return {f.family(), f.bold(), f.italic(), f.pointSizeF(), textColor(w), baseColor(w)};
}
// Each of the six properties is compared on its own, so a failure names the one that differs. The
// point size is compared as a double because it may be fractional.
void expectSameLook(const Look& a, const Look& b) {
    EXPECT_EQ(a.family, b.family);
    EXPECT_EQ(a.bold, b.bold);
    EXPECT_EQ(a.italic, b.italic);
    EXPECT_DOUBLE_EQ(a.size, b.size);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.base, b.base);
}

// funSetColor maps a name to a value whose lowest byte is red. For example, "红色" gives 0x0000FF,
// and toQColor turns that into (255, 0, 0). Any text other than the seven exact names gives 0,
// which toQColor shows as black. This covers empty text, partial or doubled names, surrounding
// spaces and Latin spellings.
TEST(SetSkinColors, NamesGiveTheirColourAndAnythingElseGivesBlack) {
    const struct {
        const char* name;
        quint32 value;
        int r, g, b;
    } cases[] = {
        {"黑色", 0x000000, 0, 0, 0},
        {"白色", 0xFFFFFF, 255, 255, 255},
        {"红色", 0x0000FF, 255, 0, 0},
        {"黄色", 0x00FFFF, 255, 255, 0},
        {"蓝色", 0xFF0000, 0, 0, 255},
        {"绿色", 0x00FF00, 0, 255, 0},
        {"青色", 0xFFFF00, 0, 255, 255},
        {"", 0, 0, 0, 0},
        {"紫色", 0, 0, 0, 0},
        {"红", 0, 0, 0, 0},
        {"红色色", 0, 0, 0, 0},
        {" 红色", 0, 0, 0, 0},
        {"红色 ", 0, 0, 0, 0},
        {"red", 0, 0, 0, 0},
        {"Red", 0, 0, 0, 0},
        {"ＲＥＤ", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A static function, so no dialog is built for this table.
        const quint32 value = frmSetSkin::funSetColor(QString::fromUtf8(c.name));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(frmSetSkin::toQColor(value), QColor(c.r, c.g, c.b));
    }
}

// A plain QLineEdit shows the platform's default look. The preview must match it before anything
// is chosen.
TEST(SetSkinDialog, OpensWithDesignTextsFullListsAndDefaultPreview) {
    QLineEdit plainBox;
    const Look platformDefault = lookOf(&plainBox);
    QPlainTextEdit target;
    frmSetSkin d(&target);

    const struct {
        QComboBox* box;
        const char* text;
    } texts[] = {{d.cmbFColor, "黑色"},
                 {d.cmbBColor, "白色"},
                 {d.cmbFont, "宋体"},
                 {d.cmbIBU, "常规"},
                 {d.cmbSize, "9"}};
    // Each box shows its starting text only as edit text: currentIndex stays -1, so no item is
    // chosen even when that text matches an item.
    for (const auto& t : texts) {
        SCOPED_TRACE(t.box->objectName().toStdString());
        EXPECT_EQ(t.box->currentText(), QString::fromUtf8(t.text));
        EXPECT_EQ(t.box->currentIndex(), -1); // no item selected
        EXPECT_TRUE(t.box->isEditable());
    }

    auto items = [](const QComboBox* box) {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    };
    QStringList sizes;
    for (int i = 1; i <= 50; ++i)
        sizes << QString::number(i);
    const QStringList colors = {QStringLiteral("黑色"), QStringLiteral("白色"), QStringLiteral("红色"),
                                QStringLiteral("黄色"), QStringLiteral("蓝色"), QStringLiteral("绿色"),
                                QStringLiteral("青色")};
    // The font list must hold every family QFontDatabase reports, in the same order.
    EXPECT_EQ(items(d.cmbFont), QFontDatabase::families());
    EXPECT_EQ(items(d.cmbIBU), (QStringList{QStringLiteral("常规"), QStringLiteral("粗体"),
                                            QStringLiteral("斜体"), QStringLiteral("粗斜体")}));
    EXPECT_EQ(items(d.cmbSize), sizes);
    EXPECT_EQ(items(d.cmbFColor), colors);
    EXPECT_EQ(items(d.cmbBColor), colors);

    // The preview must also hold some sample text, or there would be nothing to see.
    expectSameLook(lookOf(d.txtPre), platformDefault);
    EXPECT_FALSE(d.txtPre->text().isEmpty());
    EXPECT_EQ(d.focusWidget(), d.cmdApply);
}

// Each case uses a fresh dialog. Picking 粗斜体 and then another style must clear the flag the second
// style lacks; picking 常规 then 粗斜体 must set both. So every choice sets both bold and italic rather
// than adding to the last choice.
TEST(SetSkinDialog, StylesSetBothFlagsEveryTime) {
    const struct {
        const char* first;
        const char* then;
        bool bold, italic;
    } cases[] = {
        {"粗斜体", "常规", false, false},
        {"粗斜体", "粗体", true, false},
        {"粗斜体", "斜体", false, true},
        {"常规", "粗斜体", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.then);
        QPlainTextEdit target;
        frmSetSkin d(&target);
        choose(d.cmbIBU, QString::fromUtf8(c.first));
        choose(d.cmbIBU, QString::fromUtf8(c.then));
        EXPECT_EQ(d.txtPre->font().bold(), c.bold);
        EXPECT_EQ(d.txtPre->font().italic(), c.italic);
    }
}

// The size follows each keystroke: typing "1" gives 1 pt, and then "2" makes the text "12", which
// gives 12 pt.
TEST(SetSkinDialog, SizeFollowsEveryEditAndKeepsItsValueForTextsThatAreNoSize) {
    QPlainTextEdit target;
    frmSetSkin d(&target);
    QLineEdit* field = d.cmbSize->lineEdit();
    field->clear();
    WidgetInput::type(field, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(d.txtPre->font().pointSizeF(), 1.0);
    WidgetInput::type(field, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(d.txtPre->font().pointSizeF(), 12.0);

    // A fractional size such as 10.5 is taken as it stands.
    d.cmbSize->setEditText(QStringLiteral("10.5"));
    EXPECT_DOUBLE_EQ(d.txtPre->font().pointSizeF(), 10.5);

    // None of these texts is a usable size: text that is not a number, zero, negative, too large,
    // nan, inf, or a number with trailing letters. Each one leaves the last good size, 10.5, and
    // grab() checks that the preview can still be painted.
    const char* refused[] = {"abc", "", "0", "-3", "1e30", "1e40", "nan", "inf", "12abc", " "};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        d.cmbSize->setEditText(QString::fromLatin1(text));
        EXPECT_DOUBLE_EQ(d.txtPre->font().pointSizeF(), 10.5);
        EXPECT_FALSE(d.txtPre->grab().isNull()); // the preview still paints
    }

    choose(d.cmbSize, QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(d.txtPre->font().pointSizeF(), 20.0);

    // The extremes the preview accepts still paint.
    for (double size : {frmSetSkin::kSmallestPointSize, frmSetSkin::kLargestPointSize}) {
        d.cmbSize->setEditText(QString::number(size));
        EXPECT_DOUBLE_EQ(d.txtPre->font().pointSizeF(), size);
        EXPECT_FALSE(d.txtPre->grab().isNull());
    }
}

TEST(SetSkinDialog, TypingANameWithoutChoosingItChangesNothing) {
    QPlainTextEdit target;
    // -2 is neither Accepted nor Rejected, so a dialog that never ran shows up as a failure.
    int result = -2;
    Look previewBefore{};
    Look previewAfter{};
    {
        // The dialog sits in its own scope so it is destroyed before the target is checked; the
        // target must keep the look that was applied.
        frmSetSkin d(&target);
        previewBefore = lookOf(d.txtPre);
        // value(0, fallback) gives "Monospace" when no font families are known, so the list can be
        // empty without breaking the test.
        const QString family = QFontDatabase::families().value(0, QStringLiteral("Monospace"));
        whileModal([&] { result = d.exec(); },
                   [&](QDialog&) {
                       const struct {
                           QComboBox* box;
                           QString text;
                       } typed[] = {{d.cmbFColor, QStringLiteral("红色")},
                                    {d.cmbBColor, QStringLiteral("蓝色")},
                                    {d.cmbIBU, QStringLiteral("粗斜体")},
                                    {d.cmbFont, family}};
                       for (const auto& t : typed) {
                           // The old edit text is cleared first, so the typed text becomes the
                           // whole text of the field.
                           t.box->lineEdit()->clear();
                           WidgetInput::type(t.box->lineEdit(), t.text);
                           EXPECT_EQ(t.box->currentText(), t.text);
                           // Leaving the field finishes the edit; that is still no choice.
                           QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                           // A FocusOut sent directly stands for the user leaving the field.
                           // Finishing the edit this way must still not count as choosing the
                           // item.
                           QCoreApplication::sendEvent(t.box->lineEdit(), &out);
                       }
                       previewAfter = lookOf(d.txtPre);
                       // Return in a field presses "确定".
                       WidgetInput::key(d.cmbFColor->lineEdit(), Qt::Key_Return);
                   });
    }
    // Return in the field accepts the dialog, so 确定 copied the preview's look to the target.
    EXPECT_EQ(result, QDialog::Accepted);
    expectSameLook(previewAfter, previewBefore);
    // What "确定" copied is the untouched preview, so the target's look is the default one.
    expectSameLook(lookOf(&target), previewBefore);
    // Red was typed but never chosen, so the target must not show it.
    EXPECT_NE(textColor(&target), QColor(Qt::red));
}

// Down on a closed list moves from no selection to the first item. Unlike setCurrentIndex, that
// move counts as a choice, so the preview's background follows it each time.
TEST(SetSkinDialog, ArrowKeyInAClosedListChoosesTheNextItem) {
    QPlainTextEdit target;
    frmSetSkin d(&target);
    WidgetInput::key(d.cmbBColor, Qt::Key_Down); // from no selection to the first item, "黑色"
    EXPECT_EQ(d.cmbBColor->currentText(), QStringLiteral("黑色"));
    EXPECT_EQ(baseColor(d.txtPre), QColor(Qt::black));
    WidgetInput::key(d.cmbBColor, Qt::Key_Down);
    EXPECT_EQ(baseColor(d.txtPre), QColor(Qt::white));
}

// Underline is set on the target beforehand to show that a property outside the six survives 确定.
// The plain text is also checked to stay untouched.
TEST(SetSkinDialog, ApplyCopiesTheSixPropertiesAndNothingElse) {
    QPlainTextEdit target;
    target.setPlainText(QStringLiteral("kept"));
    QFont marked = target.font();
    marked.setUnderline(true);
    target.setFont(marked);
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    const QString family = families.last();

    frmSetSkin d(&target);
    choose(d.cmbFont, family);
    choose(d.cmbIBU, QStringLiteral("粗斜体"));
    choose(d.cmbSize, QStringLiteral("20"));
    choose(d.cmbFColor, QStringLiteral("红色"));
    choose(d.cmbBColor, QStringLiteral("蓝色"));
    // Choices change only the preview until 确定 is pressed; the target keeps its own size.
    EXPECT_EQ(target.font().pointSizeF(), marked.pointSizeF()); // nothing reaches the target before "确定"
    d.cmdApply->click();

    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(target.font().family(), family);
    EXPECT_TRUE(target.font().bold());
    EXPECT_TRUE(target.font().italic());
    EXPECT_DOUBLE_EQ(target.font().pointSizeF(), 20.0);
    EXPECT_EQ(textColor(&target), QColor(255, 0, 0));
    EXPECT_EQ(baseColor(&target), QColor(0, 0, 255));
    EXPECT_TRUE(target.font().underline()); // not one of the six
    EXPECT_EQ(target.toPlainText(), QStringLiteral("kept"));
}

// The first dialog leaves the target bold with a 30 pt size. A second dialog on the same target
// still starts from the defaults rather than from the target's look, so pressing 确定 at once puts
// the default look back.
TEST(SetSkinDialog, ApplyAtOnceGivesBackTheDefaultLook) {
    QPlainTextEdit target;
    {
        frmSetSkin d(&target);
        choose(d.cmbIBU, QStringLiteral("粗体"));
        choose(d.cmbSize, QStringLiteral("30"));
        choose(d.cmbFColor, QStringLiteral("绿色"));
        choose(d.cmbBColor, QStringLiteral("黑色"));
        d.cmdApply->click();
    }
    ASSERT_TRUE(target.font().bold());
    frmSetSkin d(&target);
    const Look initial = lookOf(d.txtPre);
    EXPECT_EQ(d.cmbFColor->currentText(), QStringLiteral("黑色"));
    EXPECT_EQ(d.cmbSize->currentText(), QStringLiteral("9"));
    d.cmdApply->click();
    expectSameLook(lookOf(&target), initial);
    EXPECT_FALSE(target.font().bold());
}

// 取消, Esc in an edit field, and the close box must each reject the dialog after four choices and
// leave the target's look as it was.
TEST(SetSkinDialog, CancelEscAndCloseBoxLeaveTheTargetAlone) {
    const struct {
        const char* way;
        std::function<void(frmSetSkin&)> close;
    } ways[] = {
        {"取消", [](frmSetSkin& d) { d.cmdCancel->click(); }},
        {"Esc in a list field",
         [](frmSetSkin& d) { WidgetInput::key(d.cmbSize->lineEdit(), Qt::Key_Escape); }},
        {"close box", [](frmSetSkin& d) { d.close(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        QPlainTextEdit target;
        const Look before = lookOf(&target);
        int result = -2;
        {
            frmSetSkin d(&target);
            whileModal([&] { result = d.exec(); },
                       [&](QDialog&) {
                           choose(d.cmbIBU, QStringLiteral("粗斜体"));
                           choose(d.cmbSize, QStringLiteral("40"));
                           choose(d.cmbFColor, QStringLiteral("黄色"));
                           choose(d.cmbBColor, QStringLiteral("青色"));
                           w.close(d);
                       });
        }
        EXPECT_EQ(result, QDialog::Rejected);
        expectSameLook(lookOf(&target), before);
    }
}

// The skin is an application-wide style sheet that sets fonts and colours for every widget;
// without care it would override whatever the dialog puts on the text boxes.
TEST(SetSkinDialog, TheChosenLookHoldsUnderAnApplicationStyleSheet) {
    // The guard sets the style sheet for the whole application and clears it in its destructor.
    // Later tests therefore run without it, even if an ASSERT in this test returns early.
    struct SkinGuard {
        SkinGuard() {
            qApp->setStyleSheet(
                QStringLiteral("QWidget { font-family: \"DejaVu Serif\"; font-size: 12px; "
                               "color: #1f2933; } QPlainTextEdit, QLineEdit { background: #fefefe; }"));
        }
        ~SkinGuard() { qApp->setStyleSheet(QString()); }
    } skin;
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    const QString family = families.last();

    // The target is shown so the style sheet is applied to it before the dialog copies its look.
    TextBox target;
    target.setPlainText(QStringLiteral("text"));
    target.show();
    {
        frmSetSkin d(&target);
        d.show();
        choose(d.cmbFont, family);
        choose(d.cmbIBU, QStringLiteral("粗斜体"));
        choose(d.cmbSize, QStringLiteral("20"));
        choose(d.cmbFColor, QStringLiteral("红色"));
        choose(d.cmbBColor, QStringLiteral("蓝色"));
        EXPECT_DOUBLE_EQ(d.txtPre->font().pointSizeF(), 20.0);
        EXPECT_EQ(textColor(d.txtPre), QColor(Qt::red));
        d.cmdApply->click();
    }
    // Pending events are run before checking, so anything queued after 确定, such as a re-applied
    // style, has already taken effect.
    QCoreApplication::processEvents();
    EXPECT_EQ(target.font().family(), family);
    EXPECT_TRUE(target.font().bold());
    EXPECT_TRUE(target.font().italic());
    EXPECT_DOUBLE_EQ(target.font().pointSizeF(), 20.0);
    EXPECT_EQ(textColor(&target), QColor(Qt::red));
    EXPECT_EQ(baseColor(&target), QColor(Qt::blue));

    // What is painted agrees: the text box's background is blue.
    const QImage shot = target.viewport()->grab().toImage();
    // The pixel is read three pixels in from the bottom-right corner of the viewport's painted
    // image, a spot that shows the background.
    EXPECT_EQ(QColor(shot.pixel(shot.width() - 3, shot.height() - 3)), QColor(Qt::blue));
}

} // namespace
