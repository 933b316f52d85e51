// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as built: controls and their geometry, menus, toolbar, hover border, popup.
#include "CaptureFixture.h"
#include "LayoutChecks.h"
#include "WidgetInput.h"
#include "mainwindow/Icons.h"
#include "mainwindow/PictureBox.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/ToolBar.h"
#include "mainwindow/frmMain.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

// Design sizes are in twips, at 15 per pixel, rounded. For example, twips(0, -15, 5025, 525) gives
// QRect(0, -1, 335, 35), and twips(45, 60, 450, 435) gives QRect(3, 4, 30, 29).
QRect twips(int left, int top, int width, int height) {
    return QRect(qRound(left / 15.0), qRound(top / 15.0), qRound(width / 15.0), qRound(height / 15.0));
}

// Looks a widget up by object name. It returns null if there is none, which the callers assert
// against.
QWidget* control(frmMain& form, const char* name) {
    return form.findChild<QWidget*>(QString::fromLatin1(name));
}

// Looks a QAction up by object name. The menu test uses it to check that the action found by name
// is the very one in the menu.
QAction* item(frmMain& form, const char* name) {
    return form.findChild<QAction*>(QString::fromLatin1(name));
}

// A main window as constructed, in each look.
class WindowLayout : public CaptureFixture, public ::testing::WithParamInterface<Look> {
protected:
    // GetParam gives the look for this instance, either Plain or Shipped as listed in the
    // instantiation at the end. The fixture holds it for the whole test.
    AppliedLook look{GetParam()}; // before the window is built
};

} // namespace

// Each row names a control, the object name of its parent widget, and its rectangle in that
// parent.
TEST_P(WindowLayout, ControlsSitAtTheirDesignGeometryUnderTheirParents) {
    // Geometry is checked only after show and processEvents, so the look has already laid the
    // window out.
    form->show(); // laid out in the look
    QApplication::processEvents();
    const struct {
        const char* name;
        const char* parent;
        QRect rect;
    } table[] = {
        {"picToolBar", "client", twips(0, -15, 5025, 525)},
        {"imgTool0", "picToolBar", twips(45, 60, 450, 435)},
        {"imgTool1", "picToolBar", twips(540, 60, 450, 435)},
        {"imgTool2", "picToolBar", twips(1155, 60, 450, 435)},
        {"imgTool3", "picToolBar", twips(1695, 60, 450, 435)},
        {"imgTool5", "picToolBar", twips(2310, 60, 450, 435)},
        {"imgTool6", "picToolBar", twips(2820, 60, 450, 435)},
        {"imgTool7", "picToolBar", twips(3450, 60, 450, 435)},
        {"imgTool8", "picToolBar", twips(3975, 60, 450, 435)},
        {"fmTxt", "client", twips(30, 660, 8220, 5625)},
        {"lstTxt", "fmTxt", twips(105, 320, 1695, 5100)},
        {"txtMain", "fmTxt", twips(1860, 320, 6225, 5100)},
        {"fmImg", "client", twips(30, 660, 8220, 5625)},
        {"lstImg", "fmImg", twips(120, 320, 1700, 5100)},
        {"imgMain", "fmImg", twips(1860, 320, 6225, 5100)},
        {"imgBak", "imgMain", twips(645, 915, 2940, 2370)},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        QWidget* w = control(*form, c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(c.parent));
        EXPECT_EQ(w->geometry(), c.rect);
    }
    // Index 4 has no icon, so imgTool keeps a null slot there, and the loops over imgTool skip
    // null entries.
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("imgTool4")), nullptr);
    // lTip sits at 90, 6360 twips, which is pixel 6, 424. The size is zero here because only the
    // top-left corner is compared.
    EXPECT_EQ(form->lTip->pos(), twips(90, 6360, 0, 0).topLeft());
    EXPECT_EQ(form->lTip->text(), QStringLiteral("就绪"));
    // The client area must be 8265 x 6645 twips, which is 551 x 443 pixels.
    EXPECT_EQ(form->client->size(), twips(0, 0, 8265, 6645).size());
    EXPECT_EQ(form->fmTxt->title(), QStringLiteral(" 文本数据 "));
    EXPECT_EQ(form->fmImg->title(), QStringLiteral(" 图片数据 "));
    EXPECT_EQ(form->txtMain->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form->txtMain->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The overlap check covers only the visible top-level controls and the icons. imgBak is left
    // out because it lies inside imgMain.
    QList<QWidget*> controls = {form->picToolBar, form->fmTxt,  form->lstTxt,  form->txtMain,
                                form->fmImg,      form->lstImg, form->imgMain, form->lTip};
    for (ToolIcon* icon : form->imgTool)
        if (icon) controls << icon;
    LayoutChecks::expectNoOverlapOrOverhang(controls);
    LayoutChecks::expectTextFits(form->lTip);
}

TEST_P(WindowLayout, WindowHasItsCaptionIconsAndNoMaximiseButton) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zepa剪贴板2.2版"));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The window icon must offer both the 16 and 32 pixel sizes.
    const QList<QSize> sizes = form->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    // Toolbar pictures exist for every icon and are sharp on a 2x screen.
    for (ToolIcon* icon : form->imgTool) {
        if (!icon) continue;
        SCOPED_TRACE(icon->index());
        EXPECT_FALSE(icon->picture().isNull());
        // An icon asked for at its own size with a device pixel ratio of 1 must fill it exactly.
        // At ratio 2 it must give twice as many pixels, so it stays sharp on a 2x screen.
        EXPECT_EQ(icon->picture().pixmap(icon->size(), 1.0).size(), icon->size());
        EXPECT_EQ(icon->picture().pixmap(icon->size(), 2.0).size(), icon->size() * 2);
    }
}

// Growing the window by 300 x 200 pixels must leave every control and the client area where they
// were. The frame keeps its design width of 8220 / 15 = 548 pixels.
TEST_P(WindowLayout, ResizingMovesNothing) {
    form->show();
    QApplication::processEvents();
    const QRect frame = form->fmTxt->geometry();
    const QRect client = form->client->geometry();
    const QRect box = form->imgMain->geometry();
    form->resize(form->width() + 300, form->height() + 200);
    QApplication::processEvents();
    EXPECT_EQ(form->fmTxt->geometry(), frame);
    EXPECT_EQ(form->fmTxt->width(), qRound(8220 / 15.0));
    EXPECT_EQ(form->client->geometry(), client);
    EXPECT_EQ(form->imgMain->geometry(), box);
    // A maximised window is put back at once.
    form->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
}

// Each menu is compared item by item, separators included, against the design's object names,
// captions, shortcuts and check marks.
TEST_P(WindowLayout, MenusHoldTheirItemsInOrderWithCaptionsShortcutsAndMarks) {
    struct Item {
        const char* name;
        const char* caption; // nullptr: a separator
        QKeySequence keys;
        // A value of -1 also means the action must not be checkable at all.
        int checked; // -1 not checkable, 0 unchecked, 1 checked
    };
    const struct {
        const char* menu;
        const char* title;
        std::vector<Item> items;
    } menus[] = {
        {"menuF",
         "数据(&D)",
         {{"menuSaveThisTxt", "保存本页文本", {}, -1},
          {"menuSaveAllTxt", "保存所有文本", {}, -1},
          {"menuSaveThisImg", "保存本页图片", {}, -1},
          {"menuSaveAllImg", "保存所有图片", {}, -1},
          {"menuSave", "保存所有文本和图片", QKeySequence(QStringLiteral("Ctrl+S")), -1},
          {"menuCopyThis", "复制到当前页到剪贴板", {}, -1},
          {"menuLIne13", nullptr, {}, -1},
          {"menuDelAllTxt", "删除所有文本", {}, -1},
          {"menuDelAllImg", "删除所有图片", {}, -1},
          {"menuClearData", "删除所有文本和图片", QKeySequence(QStringLiteral("Ctrl+D")), -1},
          {"menuClearCB", "清空剪贴板", {}, -1},
          {"menuLIne1", nullptr, {}, -1},
          {"menuDetectClpBd", "开始监控剪贴板", QKeySequence(QStringLiteral("Ctrl+R")), 1},
          {"menuLine222", nullptr, {}, -1},
          {"menuExit", "退出", QKeySequence(QStringLiteral("Ctrl+Q")), -1}}},
        {"menuV", "视图(&V)", {{"menuVTxt", "文本数据", {}, 1}, {"menuVImg", "图片数据", {}, 0}}},
        {"menuS",
         "设置(&S)",
         {{"menuSkin", "文本管理界面设置...", {}, -1},
          {"menuClearICP", "清除网站文本签名...", QKeySequence(QStringLiteral("Ctrl+F")), -1},
          {"memuLine11", nullptr, {}, -1},
          {"menuShowSize", "以图片原始大小显示", {}, 1},
          {"menuShowAll", "缩放图像以显示全部", {}, 0},
          {"menuLine12", nullptr, {}, -1},
          {"menuOption", "选项...", QKeySequence(QStringLiteral("Ctrl+O")), -1}}},
        {"menuH",
         "帮助(&H)",
         {{"menuUser", "使用说明书...", QKeySequence(Qt::Key_F1), -1},
          {"menuDownload", "官方论坛", {}, -1},
          {"menuAbout", "关于Zepa剪贴板...", QKeySequence(Qt::Key_F2), -1}}},
        {"menuPopImg",
         "",
         {{"menuShowB", "以图片原始大小显示", {}, 1},
          {"menuShowA", "缩放图像以显示全部", {}, 0},
          {"menuLine3", nullptr, {}, -1},
          {"menuImgCopy", "复制本页图片", {}, -1},
          {"menuSaveImg", "保存本页图片", {}, -1}}},
    };
    QStringList barTitles;
    // The bar holds exactly the four top menus in this order. The popup menu is found by name
    // below, not on the bar.
    for (QAction* a : form->menuBar()->actions())
        barTitles << a->text();
    EXPECT_EQ(barTitles, (QStringList{QStringLiteral("数据(&D)"), QStringLiteral("视图(&V)"),
                                      QStringLiteral("设置(&S)"), QStringLiteral("帮助(&H)")}));
    for (const auto& m : menus) {
        SCOPED_TRACE(m.menu);
        auto* menu = form->findChild<QMenu*>(QString::fromLatin1(m.menu));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QString::fromUtf8(m.title));
        const QList<QAction*> actions = menu->actions();
        // The count includes separators, so a missing or extra separator fails here before the
        // items are compared.
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(m.items.size()));
        for (size_t i = 0; i < m.items.size(); ++i) {
            const Item& want = m.items[i];
            QAction* a = actions[static_cast<qsizetype>(i)];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(a->objectName(), QString::fromLatin1(want.name));
            // findChild returns the first match by name, so this also shows that no other action
            // earlier in the tree carries the same name.
            EXPECT_EQ(a, item(*form, want.name));
            EXPECT_EQ(a->isSeparator(), want.caption == nullptr);
            if (want.caption) {
                EXPECT_EQ(a->text(), QString::fromUtf8(want.caption));
            }
            // An empty QKeySequence in the table means the action must have no shortcut.
            EXPECT_EQ(a->shortcut(), want.keys);
            EXPECT_EQ(a->isCheckable(), want.checked >= 0);
            if (want.checked >= 0) {
                EXPECT_EQ(a->isChecked(), want.checked == 1);
            }
        }
    }
}

// Every visible control, imgBak, and each existing toolbar icon must expose a non-blank accessible
// name. Two icons are also checked by their exact name or tooltip.
TEST_P(WindowLayout, EveryControlAndToolbarIconHasAnAccessibleName) {
    QList<QWidget*> widgets = {form->picToolBar, form->fmTxt,   form->lstTxt, form->txtMain, form->fmImg,
                               form->lstImg,     form->imgMain, form->imgBak, form->lTip};
    for (ToolIcon* icon : form->imgTool)
        if (icon) widgets << icon;
    for (QWidget* w : widgets) {
        SCOPED_TRACE(w->objectName().toStdString());
        QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(acc, nullptr);
        EXPECT_FALSE(acc->text(QAccessible::Name).trimmed().isEmpty());
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->imgTool[6])->text(QAccessible::Name),
              QStringLiteral("选项"));
    EXPECT_EQ(form->imgTool[0]->toolTip(), QStringLiteral("保存所有数据,包括文字和图片"));
    EXPECT_EQ(form->imgTool[8]->toolTip(), QStringLiteral("关于"));
}

TEST_P(WindowLayout, TabAndShiftTabMoveAlongTheTabOrderAndCtrlTabTypesATab) {
    // The focus chain holds the controls in the design's order.
    const QStringList design = {QStringLiteral("fmTxt"),      QStringLiteral("txtMain"),
                                QStringLiteral("picToolBar"), QStringLiteral("lTip"),
                                QStringLiteral("lstTxt"),     QStringLiteral("fmImg"),
                                QStringLiteral("lstImg"),     QStringLiteral("imgMain")};
    QStringList chain;
    // The walk starts at fmTxt and follows nextInFocusChain until it wraps back or runs out. It
    // records each design control once, at its first appearance, and ignores any other widget in
    // the chain.
    QWidget* w = form->fmTxt;
    do {
        if (design.contains(w->objectName()) && !chain.contains(w->objectName())) chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != form->fmTxt);
    EXPECT_EQ(chain, design);

    form->show();
    form->activateWindow();
    ASSERT_TRUE(WidgetInput::waitActive(form.get()));
    // Once the window is active, the text box holds the focus.
    ASSERT_EQ(QApplication::focusWidget(), form->txtMain);
    // On the text page only the text box and the text list take the focus: Tab and Shift+Tab
    // both go from one to the other, and the text (and its slot) never gets a tab.
    WidgetInput::key(form->txtMain, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    // Tab from the text box lands on the text list.
    EXPECT_EQ(QApplication::focusWidget(), form->lstTxt);
    WidgetInput::key(form->lstTxt, Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t"));
    EXPECT_EQ(QApplication::focusWidget(), form->txtMain);
    // Shift+Tab from the text box also lands on the list, because only these two take the focus on
    // the text page.
    WidgetInput::key(form->txtMain, Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t"));
    EXPECT_EQ(QApplication::focusWidget(), form->lstTxt);
    form->txtMain->setFocus();
    EXPECT_EQ(form->txtMain->toPlainText(), QString());
    // Before Ctrl+Tab, neither the box nor entry 0 of history() holds a tab, so the later checks
    // show that only Ctrl+Tab wrote one.
    EXPECT_EQ(history().text(0), QString());
    // Ctrl+Tab types a tab, and the edit reaches the slot like any other.
    WidgetInput::key(form->txtMain, Qt::Key_Tab, Qt::ControlModifier, QStringLiteral("\t"));
    EXPECT_EQ(QApplication::focusWidget(), form->txtMain);
    EXPECT_EQ(form->txtMain->toPlainText(), QStringLiteral("\t"));
    EXPECT_EQ(history().text(0), QStringLiteral("\t"));
}

// Only the icon under the mouse carries a border.
TEST_P(WindowLayout, HoverBorderFollowsTheMouseOverTheToolbar) {
    // Each step: where the mouse moves (an icon index, or -1 for the toolbar's background), then
    // which icons carry a border and what lastToolIdx is.
    const struct {
        int moveTo;
        std::vector<int> bordered;
        // lastToolIdx follows the last icon entered. Moving onto the background clears every
        // border but leaves lastToolIdx alone, and entering the same icon twice changes nothing.
        int last;
    } steps[] = {
        {2, {2}, 2}, {3, {3}, 3}, {3, {3}, 3}, {-1, {}, 3}, {8, {8}, 8},
        {0, {0}, 0}, {-1, {}, 0}, {-1, {}, 0}, {5, {5}, 5}, {6, {6}, 6},
    };
    // Before any mouse move, lastToolIdx starts at 0.
    EXPECT_EQ(form->lastToolIdx, 0);
    int n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(n++);
        WidgetInput::move(s.moveTo < 0 ? static_cast<QWidget*>(form->picToolBar)
                                       : form->imgTool[static_cast<size_t>(s.moveTo)]);
        std::vector<int> bordered;
        for (ToolIcon* icon : form->imgTool)
            if (icon && icon->hasBorder()) bordered.push_back(icon->index());
        EXPECT_EQ(bordered, s.bordered);
        EXPECT_EQ(form->lastToolIdx, s.last);
    }
    // Leaving an icon some other way (the mouse leaves the window) keeps its border.
    WidgetInput::move(form->imgTool[7]);
    // A Leave event sent straight to the icon stands for the mouse leaving the window, as opposed
    // to moving onto the toolbar background.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->imgTool[7], &leave);
    EXPECT_TRUE(form->imgTool[7]->hasBorder());
}

// The right and middle buttons are tried first, so the unchanged view afterwards shows that
// neither switched pages.
TEST_P(WindowLayout, ToolbarLeftClickRunsItsMenuHandlerOtherButtonsDoNothing) {
    WidgetInput::click(form->imgTool[3], Qt::RightButton);
    WidgetInput::click(form->imgTool[3], Qt::MiddleButton);
    EXPECT_TRUE(form->menuVTxt->isChecked());
    EXPECT_FALSE(form->fmTxt->isHidden());
    // Icon 3 switches to the picture page and icon 2 switches back. Each click flips both view
    // check marks and the frames' visibility.
    WidgetInput::click(form->imgTool[3], Qt::LeftButton);
    EXPECT_TRUE(form->menuVImg->isChecked());
    EXPECT_FALSE(form->menuVTxt->isChecked());
    EXPECT_TRUE(form->fmTxt->isHidden());
    EXPECT_FALSE(form->fmImg->isHidden());
    WidgetInput::click(form->imgTool[2], Qt::LeftButton);
    EXPECT_TRUE(form->menuVTxt->isChecked());
    EXPECT_FALSE(form->menuVImg->isChecked());
    EXPECT_FALSE(form->fmTxt->isHidden());
    // Indices without an icon do nothing.
    form->imgTool_Click(4);
    form->imgTool_Click(9);
    form->imgTool_Click(-1);
    EXPECT_TRUE(form->menuVTxt->isChecked());
}

// On the picture page, each press is tried in both display modes.
TEST_P(WindowLayout, PopupOpensOnceOnARightPressOverEitherPictureView) {
    form->show();
    // The picture page is shown first, so the picture views can receive clicks.
    form->menuVImg_Click();
    QApplication::processEvents();
    int shown = 0;
    QObject::connect(form->menuPopImg, &QMenu::aboutToShow, [&shown] { ++shown; });
    const struct {
        bool stretched;
        Qt::MouseButton button;
        bool opens;
    } cases[] = {
        {false, Qt::LeftButton, false}, {false, Qt::MiddleButton, false}, {false, Qt::RightButton, true},
        {true, Qt::LeftButton, false},  {true, Qt::MiddleButton, false},  {true, Qt::RightButton, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stretched) + " " + std::to_string(c.button));
        if (c.stretched)
            form->menuShowA_Click();
        else
            form->menuShowB_Click();
        shown = 0;
        // In scaled mode the click goes to imgBak, which lies inside imgMain. In original-size
        // mode it goes to imgMain. A right click on either must open the popup exactly once.
        QWidget* target = c.stretched ? static_cast<QWidget*>(form->imgBak) : form->imgMain;
        WidgetInput::click(target, c.button, QPoint(20, 20));
        EXPECT_EQ(shown, c.opens ? 1 : 0);
        EXPECT_EQ(form->menuPopImg->isVisible(), c.opens);
        // The popup is hidden after each case, so the next case starts with it closed and its
        // count at zero.
        form->menuPopImg->hide();
    }
}

// Every WindowLayout test runs once in each look, and lookName gives each instance a readable
// name.
INSTANTIATE_TEST_SUITE_P(Looks, WindowLayout, ::testing::Values(Look::Plain, Look::Shipped), lookName);
