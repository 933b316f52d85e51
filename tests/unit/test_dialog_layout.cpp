// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayoutChecks.h"
#include "TestSettings.h"
#include "desktop/Twips.h"
#include "dialogs/frmOptions.h"
#include "dialogs/frmSetSkin.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// One row of a dialog's design: the control's object name, the object name of the widget it must
// sit directly in, its rectangle in twips and the caption it must show.
struct Placed {
    const char* name;
    const char* parent;
    int left, top, width, height; // twips; width 0: the control sizes itself to its text
    const char* caption;          // title, button text or label text; nullptr: not checked
};

void expectLayout(const QDialog& d, std::initializer_list<Placed> rows) {
    for (const Placed& r : rows) {
        SCOPED_TRACE(r.name);
        auto* w = d.findChild<QWidget*>(QString::fromLatin1(r.name));
        // ASSERT_NE returns from expectLayout, so a missing control also skips every row after it.
        ASSERT_NE(w, nullptr);
        // Nesting is checked by object name, so a control with the right coordinates inside the
        // wrong frame still fails here.
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(r.parent));
        const QRect design = Twips::rect(r.left, r.top, r.width, r.height);
        // Self-sizing controls are pinned only at their top-left corner, converted with Twips::px.
        // Their width must at least cover sizeHint so the text is not clipped. Their height is not
        // checked.
        if (r.width == 0) {
            EXPECT_EQ(w->pos(), QPoint(Twips::px(r.left), Twips::px(r.top)));
            EXPECT_GE(w->width(), w->sizeHint().width());
        } else if (qobject_cast<QLabel*>(w)) {
            // A caption grows only as far as its text needs, about its design's middle line.
            EXPECT_EQ(w->x(), design.x());
            EXPECT_EQ(w->width(), design.width());
            EXPECT_GE(w->height(), design.height());
            // Integer centres of rectangles whose heights differ by an odd number of pixels can
            // differ by one, hence the one-pixel slack.
            EXPECT_LE(std::abs(w->geometry().center().y() - design.center().y()), 1);
        } else {
            // Any other control must match the design rectangle exactly, in position and in size.
            EXPECT_EQ(w->geometry(), design);
        }
        // Only nullptr skips the text check. An empty caption, as for Frame1, still requires the
        // shown text to be empty.
        if (!r.caption) continue;
        const QString caption = QString::fromUtf8(r.caption);
        QString shown;
        // For a widget that is none of these three types, shown stays empty, so only an empty
        // caption can pass for it.
        if (auto* g = qobject_cast<QGroupBox*>(w)) shown = g->title();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) shown = b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) shown = l->text();
        EXPECT_EQ(shown, caption);
    }
}

// The named controls in the order Tab visits them, starting at the first.
QStringList tabOrder(QWidget* first, const QStringList& names) {
    QStringList seen;
    QWidget* w = first;
    // Walks the focus chain from first until it comes back to first or ends. The result keeps the
    // relative order of the listed names, and each name is recorded only on its first visit.
    do {
        // A listed widget whose focus policy lacks Qt::TabFocus is left out. It then drops from
        // the result and the comparison with the expected order fails.
        if (names.contains(w->objectName()) && (w->focusPolicy() & Qt::TabFocus) &&
            !seen.contains(w->objectName()))
            seen << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first);
    return seen;
}

void expectDialogWindow(const QDialog& d, const char* title, int widthTwips, int heightTwips) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8(title));
    const QSize size(Twips::px(widthTwips), Twips::px(heightTwips));
    // Equal minimum and maximum sizes fix the window at its design size, so it cannot be resized.
    EXPECT_EQ(d.minimumSize(), size);
    EXPECT_EQ(d.maximumSize(), size);
    const Qt::WindowFlags f = d.windowFlags();
    // The masked type must be exactly Qt::Dialog, and only a close button may be asked for.
    EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    // availableGeometry leaves out the screen's panels. The window's centre may be at most two
    // pixels away in Manhattan distance, which leaves room for rounding.
    const QPoint screenCentre = d.screen()->availableGeometry().center();
    const QPoint centre = d.geometry().center();
    EXPECT_LE((centre - screenCentre).manhattanLength(), 2);
}

// The controls of a dialog by name, as laid out once the dialog is on screen in the look.
QList<QWidget*> shown(QDialog& d, std::initializer_list<const char*> names) {
    // Showing the dialog and processing events lets it lay out in the current look before geometry
    // or text is measured.
    d.show();
    QApplication::processEvents();
    QList<QWidget*> out;
    for (const char* name : names)
        if (auto* w = d.findChild<QWidget*>(QString::fromLatin1(name))) out << w;
    return out;
}

class DialogLayout : public ::testing::TestWithParam<Look> {
protected:
    // Built from GetParam() when the fixture is created, so it is in place before any dialog in
    // the test body is constructed.
    AppliedLook look{GetParam()};
};

TEST_P(DialogLayout, OptionsDialogMatchesItsDesign) {
    frmOptions d(testSettings());
    // Window checks run here before the dialog is shown, and the window's title is in Chinese like
    // the captions.
    expectDialogWindow(d, "选项", 6810, 4605);
    const QList<QWidget*> controls =
        shown(d, {"Frame1", "Frame3", "optClear", "optSave", "Frame2", "Label1", "txtTxt", "Label2", "txtImg",
                  "Label3", "txtOthers", "cmdCancel", "cmdOK"});
    // Frames nest three deep: Frame1 in the dialog, Frame3 in Frame1, Frame2 in Frame3. The three
    // labels have width 0, so only their position is fixed.
    expectLayout(d, {
                        {"Frame1", "frmOptions", 60, 0, 6660, 3975, ""},
                        {"Frame3", "Frame1", 150, 270, 6330, 3435, " 数据处理设置 "},
                        {"optClear", "Frame3", 330, 375, 4875, 285, "数据量超过100条后，自动覆盖原有数据"},
                        {"optSave", "Frame3", 330, 765, 4800, 240, "数据量超过100条后，自动保存原有数据"},
                        {"Frame2", "Frame3", 600, 1185, 5535, 2010, " 数据存放路径设置 "},
                        {"Label1", "Frame2", 225, 450, 0, 0, "文本数据(*.htm)："},
                        {"txtTxt", "Frame2", 1965, 375, 3360, 360, nullptr},
                        {"Label2", "Frame2", 225, 975, 0, 0, "图像数据(*.bmp)："},
                        {"txtImg", "Frame2", 1965, 877, 3360, 360, nullptr},
                        {"Label3", "Frame2", 225, 1485, 0, 0, "Flash和其他(*.*)："},
                        {"txtOthers", "Frame2", 1965, 1380, 3360, 360, nullptr},
                        {"cmdCancel", "frmOptions", 4380, 4080, 1095, 375, "取消"},
                        {"cmdOK", "frmOptions", 5610, 4080, 1095, 375, "确定"},
                    });
    d.optSave->setChecked(true); // unlocks the folder boxes so they join the tab order
    // Mixed CJK and Latin text with a descender gives the text-fit check below real content to
    // measure in each box.
    for (QLineEdit* box : {d.txtTxt, d.txtImg, d.txtOthers})
        box->setText(QStringLiteral("/home/用户/数据 Ag"));
    const QStringList order = {QStringLiteral("cmdOK"),    QStringLiteral("cmdCancel"),
                               QStringLiteral("optClear"), QStringLiteral("optSave"),
                               QStringLiteral("txtTxt"),   QStringLiteral("txtImg"),
                               QStringLiteral("txtOthers")};
    // Both lists are joined into single strings, so a failure prints the whole expected and actual
    // order side by side.
    EXPECT_EQ(tabOrder(d.cmdOK, order).join(u' ').toStdString(), order.join(u' ').toStdString());
    // OK is the default button and Cancel is not.
    EXPECT_TRUE(d.cmdOK->isDefault());
    EXPECT_FALSE(d.cmdCancel->isDefault());
    LayoutChecks::expectNoOverlapOrOverhang(controls);
    for (QWidget* w : controls)
        LayoutChecks::expectTextFits(w);
}

TEST_P(DialogLayout, TextDisplayDialogMatchesItsDesign) {
    QPlainTextEdit target;
    // The dialog is given a text box to restyle, and a standalone QPlainTextEdit serves here.
    frmSetSkin d(&target);
    expectDialogWindow(d, "文本管理界面设置", 6150, 4770);
    const QList<QWidget*> controls =
        shown(d, {"Frame1", "Label4", "cmbFColor", "Label5", "cmbBColor", "Label1", "cmbFont", "Label2",
                  "cmbIBU", "Label3", "cmbSize", "Frame2", "txtPre", "cmdCancel", "cmdApply"});
    // Repeated after showing, so the fixed size and the centring must survive layout on screen.
    expectDialogWindow(d, "文本管理界面设置", 6150, 4770);
    expectLayout(d, {
                        {"Frame1", "frmSetSkin", 60, 30, 6045, 4125, ""},
                        {"Label4", "Frame1", 210, 345, 900, 180, "字体颜色："},
                        {"cmbFColor", "Frame1", 1170, 315, 1620, 300, nullptr},
                        {"Label5", "Frame1", 3060, 360, 900, 180, "背景颜色："},
                        {"cmbBColor", "Frame1", 4125, 315, 1680, 300, nullptr},
                        {"Label1", "Frame1", 180, 765, 360, 180, "字体"},
                        {"cmbFont", "Frame1", 165, 1110, 2295, 300, nullptr},
                        {"Label2", "Frame1", 2895, 765, 360, 180, "字形"},
                        {"cmbIBU", "Frame1", 2880, 1110, 1320, 300, nullptr},
                        {"Label3", "Frame1", 4695, 765, 360, 180, "字号"},
                        {"cmbSize", "Frame1", 4620, 1110, 1245, 300, nullptr},
                        {"Frame2", "Frame1", 165, 1575, 5700, 2370, " 预览 "},
                        {"txtPre", "Frame2", 210, 390, 5280, 1740, nullptr},
                        {"cmdCancel", "frmSetSkin", 3780, 4305, 1095, 375, "取消"},
                        {"cmdApply", "frmSetSkin", 4980, 4305, 1095, 375, "确定"},
                    });
    // The preview box txtPre is the last stop in the Tab order, after the five combo boxes.
    const QStringList order = {QStringLiteral("cmdApply"),  QStringLiteral("cmdCancel"),
                               QStringLiteral("cmbFColor"), QStringLiteral("cmbBColor"),
                               QStringLiteral("cmbFont"),   QStringLiteral("cmbIBU"),
                               QStringLiteral("cmbSize"),   QStringLiteral("txtPre")};
    EXPECT_EQ(tabOrder(d.cmdApply, order).join(u' ').toStdString(), order.join(u' ').toStdString());
    EXPECT_TRUE(d.cmdApply->isDefault());
    EXPECT_FALSE(d.cmdCancel->isDefault());
    LayoutChecks::expectNoOverlapOrOverhang(controls);
    for (QWidget* w : controls)
        LayoutChecks::expectTextFits(w);
}

// Disabled, the folder boxes and their labels must look it: the user cannot type into them.
TEST_P(DialogLayout, DisabledFolderBoxesLookDisabled) {
    frmOptions d(testSettings());
    shown(d, {});
    // Checks that the folder frame starts disabled. Otherwise the images compared below would
    // prove nothing.
    ASSERT_FALSE(d.Frame2->isEnabled());
    // Label2 and txtImg are not in this list, so only these five widgets are compared.
    const QList<QWidget*> inFrame = {d.Frame2, d.Label1, d.txtTxt, d.Label3, d.txtOthers};
    QList<QImage> disabled;
    for (QWidget* w : inFrame)
        disabled << w->grab().toImage();
    // Checking optSave enables Frame2, as the next assertion requires.
    d.optSave->setChecked(true);
    ASSERT_TRUE(d.Frame2->isEnabled());
    for (qsizetype i = 0; i < inFrame.size(); ++i) {
        SCOPED_TRACE(inFrame[i]->objectName().toStdString());
        // Any pixel difference passes. The test shows only that the look changes on enabling, not
        // which colours it uses.
        EXPECT_NE(inFrame[i]->grab().toImage(), disabled[i]);
    }
}

// Every test in the suite runs once for each of the two looks, and lookName names the instances.
INSTANTIATE_TEST_SUITE_P(Looks, DialogLayout, ::testing::Values(Look::Plain, Look::Shipped), lookName);

} // namespace
