// SPDX-License-Identifier: GPL-3.0-or-later
// Capture as the window sees it: the window procedure, the monitoring switch, and the rendering
// of what the history announces into the lists, the boxes and the status line.
#include "clipboard/ClipboardPort.h"
#include "desktop/ClipboardMonitor.h"
#include "desktop/MessageBox.h"
#include "history/ClipHistory.h"
#include "mainwindow/HeldEntries.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/PictureBox.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/frmMain.h"
#include "seams/Seams.h"

#include <QAction>
#include <limits>

using namespace Module1;

namespace Module1 {

qintptr funWndProc(Shell::WindowHandle hwnd, quint32 msg, quintptr wParam, qintptr lParam) {
    auto* form = qobject_cast<frmMain*>(hwnd);

    if (msg == Shell::WM_TRAYICON && lParam == static_cast<qintptr>(Shell::WM_LBUTTONUP)) {
        if (form && !form->isVisible()) {
            form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
            form->show();
            form->raise();
            form->activateWindow();
        }
        return 0;
    }

    Shell::WindowHandle next = form ? form->nextViewer : nullptr;
    if (msg == Shell::WM_DRAWCLIPBOARD && form && form->history.monitoring()) {
        // Said only where reading waits for the owner: otherwise it would never be seen, and
        // would cost a repaint of the status line per capture.
        // Hidden, the window does no work for a capture at all.
        const bool tell = form->onScreen() || !seams().deferWhileHidden;
        if (tell && form->history.clipboard().readsWait())
            form->setTip(QStringLiteral("正在从剪贴板复制数据..."));
        form->history.captureChange();
        Shell::sendMessage(next, msg, wParam, lParam);
        if (tell) form->setTip(QStringLiteral("就绪"));
        return 0;
    }

    if (msg == Shell::WM_DRAWCLIPBOARD) Shell::sendMessage(next, msg, wParam, lParam);
    return Shell::callWindowProc(form ? form->prevWndProc : nullptr, hwnd, msg, wParam, lParam);
}

} // namespace Module1

void frmMain::menuDetectClpBd_Click() {
    menuDetectClpBd->setChecked(!menuDetectClpBd->isChecked());
    history.setMonitoring(menuDetectClpBd->isChecked());
}

void frmMain::connectHistory() {
    history.setMonitoring(menuDetectClpBd->isChecked());
    connect(&history, &ClipHistory::textAdded, this, &frmMain::onTextAdded);
    connect(&history, &ClipHistory::pictureAdded, this, &frmMain::onPictureAdded);
    connect(&history, &ClipHistory::emptied, this,
            [this](ClipHistory::Kind kind) { onEmptied(static_cast<int>(kind)); });
    connect(&history, &ClipHistory::archiveFailed, this,
            [this](ClipHistory::Kind, const QStringList& errors) { onArchiveFailed(errors); });
    connect(&history, &ClipHistory::cacheFailed, this, &frmMain::onCacheFailed);
    connect(&history, &ClipHistory::pictureWritten, this, &frmMain::onPictureWritten);
    connect(&history, &ClipHistory::heldChanged, this,
            [this](int texts, int pictures) { tray.setTip(HeldEntries::trayTip(texts, pictures)); });
    showTimer_.setSingleShot(true);
    connect(&showTimer_, &QTimer::timeout, this, [this] {
        streaming_ = true;
        showCaptured();
    });
    connect(&tray, &TrayIcon::leftClicked, this,
            [this] { Shell::sendMessage(this, Shell::WM_TRAYICON, 0, Shell::WM_LBUTTONUP); });
}

void frmMain::onTextAdded(int number, int position) {
    capturedTxt_.append({number, position});
    showSoon();
}

void frmMain::onPictureAdded(int number, int position) {
    capturedImg_.append({number, position});
    showSoon();
}

bool frmMain::onScreen() const {
    return isVisible() && !isMinimized();
}

void frmMain::showSoon() {
    // Noted only: the window catches up when it is shown again.
    if (seams().deferWhileHidden && !onScreen()) return;
    const qint64 since = lastShown_.isValid() ? lastShown_.elapsed() : std::numeric_limits<qint64>::max();
    // A capture after a showing of waiting ones waits twice as long: the first after a quiet
    // spell of that length is shown at once, after a shorter one within showEveryMs.
    const int showEveryMs = streaming_ ? 2 * seams().showEveryMs : seams().showEveryMs;
    if (since >= showEveryMs) {
        streaming_ = false;
        showCaptured();
    } else if (!showTimer_.isActive()) {
        showTimer_.start(static_cast<int>(showEveryMs - since));
    }
}

namespace {
// Appends the rows of the captured entries in one go, records the number of each position, and
// selects the newest: the selection goes to the entry's number, which after a wrap is the earlier
// label of that number; its selection handling shows the entry.
void showRows(HistoryList* list, QList<int>& numbers, QList<frmMain::Captured>& captured,
              QString (*label)(int)) {
    if (captured.isEmpty()) return;
    QStringList labels;
    labels.reserve(captured.size());
    for (const auto& c : captured) {
        labels << label(c.number);
        if (numbers.size() <= c.position) numbers.resize(c.position + 1);
        numbers[c.position] = c.number;
    }
    list->addItems(labels);
    const int newest = captured.last().number;
    captured.clear();
    list->selectPosition(newest);
}
} // namespace

void frmMain::showCaptured() {
    showTimer_.stop();
    lastShown_.start();
    showRows(lstTxt, txtNumbers, capturedTxt_, &funTxtLabel);
    showRows(lstImg, imgNumbers, capturedImg_, &funImgLabel);
}

void frmMain::catchUp() {
    if (!capturedTxt_.isEmpty() || !capturedImg_.isEmpty()) showCaptured();
    // A picture written while the window was away is shown now.
    if (imgMain->busy()) lstImg_Click();
}

void frmMain::onPictureWritten(int number) {
    if (seams().deferWhileHidden && !onScreen()) return;
    // Rows not on show yet show their picture when they are.
    if (!capturedImg_.isEmpty()) return;
    if (imgNumberAt(lstImg->currentRow()) == number) lstImg_Click();
}

void frmMain::onEmptied(int kind) {
    // Entries not on show yet went with the rest.
    if (static_cast<ClipHistory::Kind>(kind) == ClipHistory::Kind::Texts) {
        capturedTxt_.clear();
        lstTxt->clear();
        txtNumbers.clear();
        txtMain->setText(QString());
        return;
    }
    capturedImg_.clear();
    lstImg->clear();
    imgNumbers.clear();
    imgMain->clearPicture();
    imgBak->setPicture(imgMain->picture());
}

void frmMain::onArchiveFailed(const QStringList& errors) {
    for (const QString& error : errors)
        funShowErr(error);
}

void frmMain::onCacheFailed(const QString& error) {
    funShowErr(error);
}

int frmMain::txtNumberAt(int position) const {
    return position >= 0 && position < txtNumbers.size() ? txtNumbers[position] : -1;
}

int frmMain::imgNumberAt(int position) const {
    return position >= 0 && position < imgNumbers.size() ? imgNumbers[position] : -1;
}
