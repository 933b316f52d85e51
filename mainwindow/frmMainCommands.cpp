// Save, copy and clear commands of the data menu and the picture popup.
#include "history/ClipHistory.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/PictureBox.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/frmMain.h"
#include "settings/RunningSettings.h"
#include "shell/ClipboardPort.h"
#include "shell/MessageBox.h"

#include <QGroupBox>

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
    const bool saved = shown(form.history.saveTexts(funHistoryOrder(txt.count, txt.wrapped), txtPath));
    if (saved) form.menuDelAllTxt_Click();
    form.setTip(QStringLiteral("就绪"));
    return saved;
}

// Archives every picture of the history and empties the history; the cache files stay. Nothing
// is emptied unless every copy was made.
bool saveAllPictures(frmMain& form) {
    form.setTip(QStringLiteral("数据正在自动存盘..."));
    const ClipHistory::Counter& img = form.history.img();
    const bool saved = shown(form.history.savePictures(funHistoryOrder(img.count, img.wrapped), imgPath));
    if (saved) form.history.emptyPictures();
    form.setTip(QStringLiteral("就绪"));
    return saved;
}

void copyPicture(const frmMain& form) {
    // With no picture on show there is nothing to copy, and nothing to say about it.
    if (form.imgMain->picture().isNull()) return;
    form.history.clipboard().putImage(form.imgMain->picture());
}

} // namespace

void frmMain::menuSaveThisTxt_Click() {
    const qint16 p = funPosition(lstTxt->currentRow());
    shown(history.saveTexts(funRange(p, p), txtPath));
}

void frmMain::menuSaveAllTxt_Click() {
    saveAllTexts(*this);
}

void frmMain::menuSaveThisImg_Click() {
    // After a wrap a list position is no picture number: save the picture the entry shows, the
    // one its label names.
    const int number = imgNumberAt(lstImg->currentRow());
    const qint16 p = number >= 0 ? static_cast<qint16>(number) : funPosition(lstImg->currentRow());
    shown(history.savePictures(funRange(p, p), imgPath));
}

void frmMain::menuSaveImg_Click() {
    menuSaveThisImg_Click();
}

void frmMain::menuSaveAllImg_Click() {
    saveAllPictures(*this);
}

void frmMain::menuSave_Click() {
    const bool textsSaved = saveAllTexts(*this);
    const bool picturesSaved = saveAllPictures(*this);
    if (textsSaved && picturesSaved) {
        menuClearData_Click();
        return;
    }
    // Only what reached the archive goes. The texts were already emptied by their own save (if
    // at all); deleting them again could take a text captured while an error box was open.
    setTip(QStringLiteral("正在缓存清除数据..."));
    if (picturesSaved) menuDelAllImg_Click();
    setTip(QStringLiteral("就绪"));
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
