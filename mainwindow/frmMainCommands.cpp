// SPDX-License-Identifier: GPL-3.0-or-later
// Save, copy and clear commands of the data menu and the picture popup.
#include "clipboard/ClipboardPort.h"
#include "desktop/MessageBox.h"
#include "history/ClipHistory.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/PictureBox.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/frmMain.h"
#include "settings/RunningSettings.h"

#include <QGroupBox>
#include <QPointer>
#include <functional>

using namespace Module1;

namespace {

bool shown(const QStringList& errors) {
    for (const QString& error : errors)
        funShowErr(error);
    return errors.isEmpty();
}
bool shown(const QString& error) {
    return shown(error.isEmpty() ? QStringList() : QStringList{error});
}

// Archives the whole text history and empties it. A page that was not written whole keeps the
// texts, so the user can mend the folder and save again; the writer has shown the error.
bool saveAllTexts(frmMain& form) {
    form.setTip(QStringLiteral("数据正在自动存盘..."));
    const ClipHistory::Counter& txt = form.history.txt();
    const bool saved = shown(
        form.history.saveTexts(funHistoryOrder(txt.count, txt.wrapped), form.history.settings().txtPath));
    if (saved) form.menuDelAllTxt_Click();
    form.setTip(QStringLiteral("就绪"));
    return saved;
}

// Archives every picture of the history off the UI thread and, once all are in the archive,
// empties the history; the cache files stay. A failure keeps the history (the pictures already
// copied are not copied again by the next try). `then` learns whether it was saved.
void saveAllPictures(frmMain& form, std::function<void(bool)> then = {}) {
    form.setTip(QStringLiteral("数据正在自动存盘..."));
    QPointer<frmMain> window(&form);
    form.history.saveAllPictures(form.history.settings().imgPath,
                                 [window, then](bool saved, const QStringList& errors) {
                                     if (!window) return;
                                     if (saved) window->history.emptyPictures();
                                     window->setTip(QStringLiteral("就绪"));
                                     if (!errors.isEmpty()) funShowErr(ArchiveWriter::summary(errors));
                                     if (then) then(saved);
                                 });
}

void copyPicture(const frmMain& form) {
    // With no picture on show there is nothing to copy, and nothing to say about it.
    if (form.imgMain->picture().isNull()) return;
    form.history.clipboard().putImage(form.imgMain->picture());
}

} // namespace

void frmMain::menuSaveThisTxt_Click() {
    // After a wrap a list position is no slot: save the text the entry shows, the one its label
    // names.
    const int number = txtNumberAt(lstTxt->currentRow());
    const qint16 p = number >= 0 ? static_cast<qint16>(number) : funPosition(lstTxt->currentRow());
    shown(history.saveTexts(funRange(p, p), history.settings().txtPath));
}

void frmMain::menuSaveAllTxt_Click() {
    saveAllTexts(*this);
}

void frmMain::menuSaveThisImg_Click() {
    // After a wrap a list position is no picture number: save the picture the entry shows, the
    // one its label names.
    const int number = imgNumberAt(lstImg->currentRow());
    const qint16 p = number >= 0 ? static_cast<qint16>(number) : funPosition(lstImg->currentRow());
    history.savePicturesLater(funRange(p, p), history.settings().imgPath, [](const QStringList& errors) {
        if (!errors.isEmpty()) funShowErr(ArchiveWriter::summary(errors));
    });
}

void frmMain::menuSaveImg_Click() {
    menuSaveThisImg_Click();
}

void frmMain::menuSaveAllImg_Click() {
    saveAllPictures(*this);
}

void frmMain::menuSave_Click() {
    saveAllTexts(*this);
    // Only what reached the archive goes. The texts were already emptied by their own save (if at
    // all); emptying them again could take a text captured while the pictures were copied.
    QPointer<frmMain> window(this);
    saveAllPictures(*this, [window](bool picturesSaved) {
        if (!window || !picturesSaved) return;
        window->setTip(QStringLiteral("正在缓存清除数据..."));
        window->menuDelAllImg_Click();
        window->setTip(QStringLiteral("就绪"));
    });
}

void frmMain::menuCopyThis_Click() {
    if (fmImg->isVisibleTo(this)) {
        copyPicture(*this);
        return;
    }
    history.clipboard().putText(txtMain->text());
}

void frmMain::menuImgCopy_Click() {
    copyPicture(*this);
}

void frmMain::menuClearCB_Click() {
    history.clipboard().clear();
}
