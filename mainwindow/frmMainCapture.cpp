// Capture as the window sees it: the window procedure, the monitoring switch, and the rendering
// of what the history announces into the lists, the boxes and the status line.
#include "history/ClipHistory.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/PictureBox.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/frmMain.h"
#include "shell/ClipboardMonitor.h"
#include "shell/MessageBox.h"

#include <QAction>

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
        form->setTip(QStringLiteral("正在从剪贴板复制数据..."));
        form->history.captureChange();
        Shell::sendMessage(next, msg, wParam, lParam);
        form->setTip(QStringLiteral("就绪"));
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
    connect(&tray, &TrayIcon::leftClicked, this,
            [this] { Shell::sendMessage(this, Shell::WM_TRAYICON, 0, Shell::WM_LBUTTONUP); });
}

void frmMain::onTextAdded(int number, int position) {
    lstTxt->addItem(funTxtLabel(number));
    if (txtNumbers.size() <= position) txtNumbers.resize(position + 1);
    txtNumbers[position] = number;
    // The selection goes to the entry's number, which after a wrap is the earlier label of that
    // number; its selection handling shows the entry.
    lstTxt->selectPosition(number);
}

void frmMain::onPictureAdded(int number, int position) {
    lstImg->addItem(funImgLabel(number));
    if (imgNumbers.size() <= position) imgNumbers.resize(position + 1);
    imgNumbers[position] = number;
    lstImg->selectPosition(number);
}

void frmMain::onEmptied(int kind) {
    if (static_cast<ClipHistory::Kind>(kind) == ClipHistory::Kind::Texts) {
        lstTxt->clear();
        txtNumbers.clear();
        txtMain->setText(QString());
        return;
    }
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
