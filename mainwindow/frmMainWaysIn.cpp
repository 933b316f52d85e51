// SPDX-License-Identifier: GPL-3.0-or-later
// Ways in from outside the window: showing it on request, the tray menu, the entries the command
// line and the find box choose, and the find box itself.
#include "clipboard/ClipboardPort.h"
#include "clipboard/PrimarySelection.h"
#include "desktop/Autostart.h"
#include "desktop/MessageBox.h"
#include "history/ClipHistory.h"
#include "mainwindow/FindBox.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/frmMain.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QMenu>
#include <QShortcut>

using namespace Module1;

namespace {
constexpr int kTrayTexts = 10;
constexpr int kTrayChars = 40;

QAction* trayItem(QMenu* menu, const char* objectName, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(objectName));
    return a;
}
} // namespace

void frmMain::createWaysIn() {
    trayMenu = new QMenu(this);
    trayMenu->setObjectName(QStringLiteral("trayMenu"));
    connect(trayMenu, &QMenu::aboutToShow, this, &frmMain::fillTrayMenu);
    fillTrayMenu();
    tray.setMenu(trayMenu);

    // Two keys no menu item holds; they work wherever the focus is in the window.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_E), QKeySequence(Qt::Key_F3)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &frmMain::openFindBox);
    }
}

void frmMain::fillTrayMenu() {
    // Built afresh each time it opens, so it lists the newest texts and the switches as they are.
    trayMenu->clear();
    trayShow = trayItem(trayMenu, "trayShow", QStringLiteral("显示主窗口"));
    connect(trayShow, &QAction::triggered, this, &frmMain::showFromOutside);
    trayMenu->addSeparator();
    const QList<EntryIndex::Entry> newest = EntryIndex::newestTexts(history, kTrayTexts);
    for (const EntryIndex::Entry& entry : newest) {
        QString line = EntryIndex::firstLine(history.text(entry.number), kTrayChars);
        // An ampersand in a menu caption would mark the next letter as its key.
        line.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* a = trayMenu->addAction(line.isEmpty() ? EntryIndex::label(entry) : line);
        a->setObjectName(QStringLiteral("trayText%1").arg(entry.number));
        a->setToolTip(EntryIndex::label(entry));
        connect(a, &QAction::triggered, this, [this, entry] { copyEntry(entry); });
    }
    if (!newest.isEmpty()) trayMenu->addSeparator();
    trayDetect = trayItem(trayMenu, "trayDetect", menuDetectClpBd->text());
    trayDetect->setCheckable(true);
    trayDetect->setChecked(menuDetectClpBd->isChecked());
    // The same switch as the menu item: its handler turns it over.
    connect(trayDetect, &QAction::triggered, this, [this] { menuDetectClpBd_Click(); });
    trayLogin = trayItem(trayMenu, "trayLogin", QStringLiteral("登录时启动"));
    trayLogin->setCheckable(true);
    trayLogin->setChecked(Autostart::enabled());
    connect(trayLogin, &QAction::triggered, this, [this](bool on) {
        const bool done =
            on ? Autostart::enable(Autostart::programCommand(QCoreApplication::applicationFilePath()))
               : Autostart::disable();
        if (!done)
            funShowErr(QStringLiteral("无法") + (on ? QStringLiteral("写入") : QStringLiteral("删除")) +
                           Autostart::entryPath(),
                       this);
    });
    if (primary) {
        trayPrimary = trayItem(trayMenu, "trayPrimary", QStringLiteral("记录选中文本"));
        trayPrimary->setCheckable(true);
        trayPrimary->setChecked(primary->watching());
        connect(trayPrimary, &QAction::triggered, this, [this](bool on) { setPrimaryTaken(on); });
    }
    trayMenu->addSeparator();
    trayExit = trayItem(trayMenu, "trayExit", menuExit->text());
    connect(trayExit, &QAction::triggered, this, [this] { menuExit_Click(); });
}

void frmMain::showFromOutside() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void frmMain::toggleFromOutside(std::optional<bool> active) {
    const bool inFront =
        isVisible() && !(windowState() & Qt::WindowMinimized) && active.value_or(isActiveWindow());
    if (!inFront) {
        showFromOutside();
        return;
    }
    // Without a notification area a hidden window could not come back by a click: minimise it.
    if (tray.available())
        hide();
    else
        setWindowState(windowState() | Qt::WindowMinimized);
}

void frmMain::showEntry(const EntryIndex::Entry& entry) {
    showCaptured();
    const bool texts = entry.kind == ClipHistory::Kind::Texts;
    const QList<int>& numbers = texts ? txtNumbers : imgNumbers;
    // After a wrap a number is listed more than once: the newest row is the entry.
    const int row = static_cast<int>(numbers.lastIndexOf(entry.number));
    if (row < 0) return;
    if (texts && !fmTxt->isVisibleTo(this)) menuVTxt_Click();
    if (!texts && !fmImg->isVisibleTo(this)) menuVImg_Click();
    (texts ? lstTxt : lstImg)->selectPosition(row);
    (texts ? lstTxt : lstImg)->setFocus();
}

void frmMain::copyEntry(const EntryIndex::Entry& entry) {
    if (entry.kind == ClipHistory::Kind::Texts) {
        history.clipboard().putText(history.text(entry.number));
        return;
    }
    // A picture that cannot be read is not put on the clipboard, as with the picture box empty.
    const QImage picture = history.picture(entry.number);
    if (!picture.isNull()) history.clipboard().putImage(picture);
}

void frmMain::loadPrimaryChoice() {
    if (!primary) return;
    connect(primary, &PrimarySelection::textSettled, this, [this](const QString& text) {
        // Taken as a copy is, while monitoring is on; the history skips a repeat of its newest.
        if (history.monitoring()) history.addText(text);
    });
    bool ok = false;
    const bool on = SettingsStore::toBoolean(
        SettingsStore::read(QStringLiteral("Option"), QStringLiteral("Primary"), QStringLiteral("False")),
        &ok);
    if (ok && on) primary->start();
}

void frmMain::setPrimaryTaken(bool on) {
    if (!primary) return;
    if (on)
        primary->start();
    else
        primary->stop();
    SettingsStore::write(QStringLiteral("Option"), QStringLiteral("Primary"),
                         on ? QStringLiteral("True") : QStringLiteral("False"));
}

void frmMain::openFindBox() {
    showCaptured();
    // Made at its first use: most sessions never search, and its widgets cost memory at start.
    if (!findBox) {
        findBox = new FindBox(client);
        connect(findBox, &FindBox::chosen, this, &frmMain::showEntry);
        connect(findBox, &FindBox::copied, this, &frmMain::copyEntry);
    }
    findBox->open(history);
}
