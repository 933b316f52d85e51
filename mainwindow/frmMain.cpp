// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/frmMain.h"

#include "clipboard/ClipboardPort.h"
#include "desktop/ToolkitClipboardNotices.h"
#include "desktop/Twips.h"
#include "files/FileSys.h"
#include "history/ClipHistory.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/Icons.h"
#include "mainwindow/PictureBox.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/ToolBar.h"
#include "seams/Seams.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>

namespace {
// Toolbar icons: index, left (twips), tooltip.
struct ToolSpec {
    int index;
    int left;
    const char* tip;
};
// No entry uses index 4, so imgTool[4] stays null and connectHandlers skips that slot. Each left
// edge is in twips, like every geometry passed through Twips::rect.
constexpr ToolSpec kTools[] = {
    {0, 45, "保存所有数据,包括文字和图片"},
    {1, 540, "删除所有数据,包括文字和图片"},
    {2, 1155, "察看文本数据"},
    {3, 1695, "察看图像数据"},
    {5, 2310, "文本界面设置"},
    {6, 2820, "选项"},
    {7, 3450, "使用说明"},
    {8, 3975, "关于"},
};

// The caption is read as UTF-8 and the object name as Latin-1. A shortcut is set only when keys
// are given, with window context, so it fires while any widget of this window has focus and not
// from other top-level windows.
QAction* addItem(QMenu* menu, const char* objectName, const char* caption, const QKeySequence& keys = {}) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(objectName));
    if (!keys.isEmpty()) {
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    return a;
}

// Separators carry object names too, so every menu entry, lines included, can be found by name.
QAction* addSeparator(QMenu* menu, const char* objectName) {
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(objectName));
    return a;
}

// Only the starting check mark is set here; after that the handlers alone change it, as
// connectHandlers arranges.
QAction* addCheckItem(QMenu* menu, const char* objectName, const char* caption, bool checked,
                      const QKeySequence& keys = {}) {
    QAction* a = addItem(menu, objectName, caption, keys);
    a->setCheckable(true);
    a->setChecked(checked);
    return a;
}
} // namespace

// The order matters: connectHandlers wires the controls and menu items made before it, and
// connectHistory reads menuDetectClpBd's check mark to start or stop monitoring. Qt's clipboard
// notices are made only when the clipboard port watches on its own; followScreen then suspends
// them at once when hiding defers work, since the window is not on screen yet.
frmMain::frmMain(ClipHistory& model, QWidget* parent) : QMainWindow(parent), history(model) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Zepa剪贴板2.2版"));
    setWindowIcon(Icons::program()); // also the notification-area icon
    // No maximise hint is given; changeEvent still undoes a maximised state.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    createControls();
    createMenus();
    connectHandlers();
    connectHistory();
    createWaysIn();
    if (history.clipboard().watchesOnItsOwn()) {
        toolkitNotices_ = std::make_unique<ToolkitClipboardNotices>();
        followScreen();
    }
}

// Defined here, where ToolkitClipboardNotices is a complete type, so the unique_ptr member can
// delete it.
frmMain::~frmMain() = default;

namespace {
// Each icon goes into imgTool at its own index, so the array slot and the picture taken from
// Icons::tool always agree.
void createToolBar(frmMain& f) {
    f.picToolBar = new ToolBarStrip(f.client);
    f.picToolBar->setObjectName(QStringLiteral("picToolBar"));
    f.picToolBar->setGeometry(Twips::rect(0, -15, 5025, 525));
    f.picToolBar->setAccessibleName(QStringLiteral("工具栏"));
    for (const ToolSpec& t : kTools) {
        auto* icon = new ToolIcon(t.index, f.picToolBar);
        icon->setObjectName(QStringLiteral("imgTool%1").arg(t.index));
        icon->setGeometry(Twips::rect(t.left, 60, 450, 435));
        icon->setToolTip(QString::fromUtf8(t.tip));
        icon->setAccessibleName(QString::fromUtf8(t.tip));
        icon->setPicture(Icons::tool(t.index));
        f.imgTool[static_cast<size_t>(t.index)] = icon;
    }
}

// The status label is placed at a fixed point, not in a layout; adjustSize fits it to the first
// text, and setTip resizes it for each later one.
void createStatusLine(frmMain& f) {
    f.lTip = new QLabel(QStringLiteral("就绪"), f.client);
    f.lTip->setObjectName(QStringLiteral("lTip"));
    f.lTip->move(Twips::px(90), Twips::px(6360));
    f.lTip->adjustSize();
    f.lTip->setAccessibleDescription(QStringLiteral("状态")); // its name is the status text itself
}

// The picture frame has the same geometry as fmTxt, so the two pages overlap; it starts hidden,
// matching menuVImg starting unchecked. imgBak is a child of imgMain and starts hidden too.
void createPicturePage(frmMain& f) {
    f.fmImg = new QGroupBox(QStringLiteral(" 图片数据 "), f.client);
    f.fmImg->setObjectName(QStringLiteral("fmImg"));
    f.fmImg->setGeometry(Twips::rect(30, 660, 8220, 5625));
    f.lstImg = new HistoryList(f.fmImg);
    f.lstImg->setObjectName(QStringLiteral("lstImg"));
    f.lstImg->setGeometry(Twips::rect(120, 320, 1700, 5100));
    f.lstImg->setAccessibleName(QStringLiteral("图片列表"));
    f.imgMain = new PictureBox(f.fmImg);
    f.imgMain->setObjectName(QStringLiteral("imgMain"));
    f.imgMain->setGeometry(Twips::rect(1860, 320, 6225, 5100));
    f.imgMain->setAccessibleName(QStringLiteral("图片"));
    f.imgBak = new StretchView(f.imgMain);
    f.imgBak->setObjectName(QStringLiteral("imgBak"));
    f.imgBak->setGeometry(Twips::rect(645, 915, 2940, 2370));
    f.imgBak->setAccessibleName(QStringLiteral("缩放图片"));
    f.imgBak->hide();
    f.fmImg->hide();
}
} // namespace

void frmMain::createControls() {
    using Twips::rect;
    // client has a fixed size taken from the design in twips, and every control below is placed by
    // absolute geometry inside it.
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(Twips::px(8265), Twips::px(6645));
    setCentralWidget(client);

    // Qt's focus chain follows the order of creation (setTabOrder leaves out controls that take no
    // focus, such as frames and labels), so the controls are made in the design's tab order:
    // fmTxt, txtMain, picToolBar, lTip, lstTxt, fmImg, lstImg, imgMain.
    fmTxt = new QGroupBox(QStringLiteral(" 文本数据 "), client);
    fmTxt->setObjectName(QStringLiteral("fmTxt"));
    fmTxt->setGeometry(rect(30, 660, 8220, 5625));
    txtMain = new TextBox(fmTxt);
    txtMain->setObjectName(QStringLiteral("txtMain"));
    txtMain->setGeometry(rect(1860, 320, 6225, 5100));
    txtMain->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMain->setAccessibleName(QStringLiteral("文本内容"));
    txtMain->setTabChangesFocus(true); // Tab moves on along the tab order; Ctrl+Tab types a tab
    createToolBar(*this);
    createStatusLine(*this);
    lstTxt = new HistoryList(fmTxt);
    lstTxt->setObjectName(QStringLiteral("lstTxt"));
    lstTxt->setGeometry(rect(105, 320, 1695, 5100));
    lstTxt->setAccessibleName(QStringLiteral("文本列表"));
    createPicturePage(*this);
    // Makes the text box the window's focus widget; the window is not shown yet at this point.
    txtMain->setFocus();
}

// Items appear in each menu in the order they are added. menuPopImg has the window as parent but
// goes into no bar; menuShowB and menuShowA carry the same captions and starting marks as
// menuShowSize and menuShowAll.
void frmMain::createMenus() {
    QMenuBar* bar = menuBar();
    menuF = bar->addMenu(QStringLiteral("数据(&D)"));
    menuF->setObjectName(QStringLiteral("menuF"));
    menuSaveThisTxt = addItem(menuF, "menuSaveThisTxt", "保存本页文本");
    menuSaveAllTxt = addItem(menuF, "menuSaveAllTxt", "保存所有文本");
    menuSaveThisImg = addItem(menuF, "menuSaveThisImg", "保存本页图片");
    menuSaveAllImg = addItem(menuF, "menuSaveAllImg", "保存所有图片");
    menuSave = addItem(menuF, "menuSave", "保存所有文本和图片", QKeySequence(Qt::CTRL | Qt::Key_S));
    menuCopyThis = addItem(menuF, "menuCopyThis", "复制到当前页到剪贴板");
    menuLIne13 = addSeparator(menuF, "menuLIne13");
    menuDelAllTxt = addItem(menuF, "menuDelAllTxt", "删除所有文本");
    menuDelAllImg = addItem(menuF, "menuDelAllImg", "删除所有图片");
    menuClearData = addItem(menuF, "menuClearData", "删除所有文本和图片", QKeySequence(Qt::CTRL | Qt::Key_D));
    menuClearCB = addItem(menuF, "menuClearCB", "清空剪贴板");
    menuLIne1 = addSeparator(menuF, "menuLIne1");
    // Starts checked, so connectHistory switches monitoring on at start-up.
    menuDetectClpBd =
        addCheckItem(menuF, "menuDetectClpBd", "开始监控剪贴板", true, QKeySequence(Qt::CTRL | Qt::Key_R));
    menuLine222 = addSeparator(menuF, "menuLine222");
    menuExit = addItem(menuF, "menuExit", "退出", QKeySequence(Qt::CTRL | Qt::Key_Q));

    menuV = bar->addMenu(QStringLiteral("视图(&V)"));
    menuV->setObjectName(QStringLiteral("menuV"));
    menuVTxt = addCheckItem(menuV, "menuVTxt", "文本数据", true);
    menuVImg = addCheckItem(menuV, "menuVImg", "图片数据", false);

    menuS = bar->addMenu(QStringLiteral("设置(&S)"));
    menuS->setObjectName(QStringLiteral("menuS"));
    menuSkin = addItem(menuS, "menuSkin", "文本管理界面设置...");
    menuClearICP = addItem(menuS, "menuClearICP", "清除网站文本签名...", QKeySequence(Qt::CTRL | Qt::Key_F));
    memuLine11 = addSeparator(menuS, "memuLine11");
    menuShowSize = addCheckItem(menuS, "menuShowSize", "以图片原始大小显示", true);
    menuShowAll = addCheckItem(menuS, "menuShowAll", "缩放图像以显示全部", false);
    menuLine12 = addSeparator(menuS, "menuLine12");
    menuOption = addItem(menuS, "menuOption", "选项...", QKeySequence(Qt::CTRL | Qt::Key_O));

    menuH = bar->addMenu(QStringLiteral("帮助(&H)"));
    menuH->setObjectName(QStringLiteral("menuH"));
    menuUser = addItem(menuH, "menuUser", "使用说明书...", QKeySequence(Qt::Key_F1));
    menuDownload = addItem(menuH, "menuDownload", "官方论坛");
    menuAbout = addItem(menuH, "menuAbout", "关于Zepa剪贴板...", QKeySequence(Qt::Key_F2));

    menuPopImg = new QMenu(this);
    menuPopImg->setObjectName(QStringLiteral("menuPopImg"));
    menuShowB = addCheckItem(menuPopImg, "menuShowB", "以图片原始大小显示", true);
    menuShowA = addCheckItem(menuPopImg, "menuShowA", "缩放图像以显示全部", false);
    menuLine3 = addSeparator(menuPopImg, "menuLine3");
    menuImgCopy = addItem(menuPopImg, "menuImgCopy", "复制本页图片");
    menuSaveImg = addItem(menuPopImg, "menuSaveImg", "保存本页图片");
}

void frmMain::connectHandlers() {
    // Wires each menu item to its handler through one lambda, so the check-mark rule below holds
    // for every item.
    auto on = [this](QAction* action, void (frmMain::*handler)()) {
        // Check marks are set by the handlers themselves, not by Qt's toggling.
        connect(action, &QAction::triggered, this, [this, action, handler] {
            // Qt has already toggled a checkable action before triggered is emitted; this flips it
            // back, so the handler sees the old state and sets the new one. Example:
            // menuDetectClpBd is checked, the user clicks, Qt unchecks it, this re-checks it, and
            // menuDetectClpBd_Click unchecks it and turns monitoring off.
            if (action->isCheckable()) action->setChecked(!action->isChecked());
            (this->*handler)();
        });
    };
    on(menuSaveThisTxt, &frmMain::menuSaveThisTxt_Click);
    on(menuSaveAllTxt, &frmMain::menuSaveAllTxt_Click);
    on(menuSaveThisImg, &frmMain::menuSaveThisImg_Click);
    on(menuSaveAllImg, &frmMain::menuSaveAllImg_Click);
    on(menuSave, &frmMain::menuSave_Click);
    on(menuCopyThis, &frmMain::menuCopyThis_Click);
    on(menuDelAllTxt, &frmMain::menuDelAllTxt_Click);
    on(menuDelAllImg, &frmMain::menuDelAllImg_Click);
    on(menuClearData, &frmMain::menuClearData_Click);
    on(menuClearCB, &frmMain::menuClearCB_Click);
    on(menuDetectClpBd, &frmMain::menuDetectClpBd_Click);
    on(menuExit, &frmMain::menuExit_Click);
    on(menuVTxt, &frmMain::menuVTxt_Click);
    on(menuVImg, &frmMain::menuVImg_Click);
    on(menuSkin, &frmMain::menuSkin_Click);
    on(menuClearICP, &frmMain::menuClearICP_Click);
    on(menuShowSize, &frmMain::menuShowSize_Click);
    on(menuShowAll, &frmMain::menuShowAll_Click);
    on(menuOption, &frmMain::menuOption_Click);
    on(menuUser, &frmMain::menuUser_Click);
    on(menuDownload, &frmMain::menuDownload_Click);
    on(menuAbout, &frmMain::menuAbout_Click);
    on(menuShowB, &frmMain::menuShowB_Click);
    on(menuShowA, &frmMain::menuShowA_Click);
    on(menuImgCopy, &frmMain::menuImgCopy_Click);
    on(menuSaveImg, &frmMain::menuSaveImg_Click);

    // A position change in a list runs its Click handler; choosing an entry (double-click or
    // Return) runs its DblClick handler.
    connect(lstTxt, &HistoryList::positionSet, this, &frmMain::lstTxt_Click);
    connect(lstImg, &HistoryList::positionSet, this, &frmMain::lstImg_Click);
    connect(lstTxt, &HistoryList::entryChosen, this, &frmMain::lstTxt_DblClick);
    connect(lstImg, &HistoryList::entryChosen, this, &frmMain::lstImg_DblClick);
    // The lists ask the window for each tooltip text by position through these callbacks.
    lstTxt->tipOf = [this](int position) { return lstTxt_Tip(position); };
    lstImg->tipOf = [this](int position) { return lstImg_Tip(position); };
    connect(txtMain, &TextBox::userEditing, this, &frmMain::txtMain_Editing);
    connect(txtMain, &TextBox::userEdited, this, &frmMain::txtMain_Change);
    for (ToolIcon* icon : imgTool) {
        // Slot 4 holds no icon.
        if (!icon) continue;
        connect(icon, &ToolIcon::clicked, this, &frmMain::imgTool_Click);
        connect(icon, &ToolIcon::mouseMoved, this, &frmMain::imgTool_MouseMove);
    }
    connect(picToolBar, &ToolBarStrip::mouseMoved, this, &frmMain::picToolBar_MouseMove);
    connect(imgMain, &PictureBox::mousePressed, this, &frmMain::imgMain_MouseDown);
    connect(imgBak, &StretchView::mousePressed, this, &frmMain::imgBak_MouseDown);
}

void frmMain::setTip(const QString& text) {
    // Returning early on an unchanged text saves a relabel and resize. The cache key joins the
    // text and the font's key with a NUL between them, so the same text in another font is
    // measured anew; the cached size is applied directly instead of through adjustSize.
    if (text == lTip->text()) return;
    lTip->setText(text);
    // The line shows a handful of texts, each many times: measured once each (per font).
    const QString key = text + QChar(0) + lTip->font().key();
    auto size = tipSizes_.constFind(key);
    if (size == tipSizes_.cend()) size = tipSizes_.insert(key, lTip->sizeHint());
    lTip->resize(*size);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Form_Unload does the shutdown work; the cancel value it may set is not consulted, and the
    // close is always accepted.
    int cancel = 0;
    Form_Unload(cancel);
    event->accept();
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Captures noted while hidden are shown once the window is really visible; a window shown
    // minimised waits for changeEvent instead.
    if (!isMinimized()) catchUp();
    followScreen();
}

void frmMain::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    followScreen();
}

void frmMain::followScreen() {
    // Does nothing without Qt's clipboard notices or when hiding does not defer work; otherwise
    // the notices run only while the window is shown and not minimised.
    if (!toolkitNotices_ || !seams().deferWhileHidden) return;
    if (onScreen())
        toolkitNotices_->resume();
    else
        toolkitNotices_->suspend();
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only window-state changes matter here. Coming back from minimised catches up on captures,
    // and the notices follow the new state.
    if (event->type() != QEvent::WindowStateChange) return;
    if (isVisible() && !isMinimized()) catchUp();
    followScreen();
    // The window has no maximise button, but some window managers offer one anyway (they ignore
    // the hint): a maximised window is put back at once, since its controls never grow.
    if (windowState() & Qt::WindowMaximized) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        // Returning skips Form_Resize while the window is maximised.
        return;
    }
    Form_Resize();
}
