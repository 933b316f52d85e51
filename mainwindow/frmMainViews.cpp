// SPDX-License-Identifier: GPL-3.0-or-later
// The two history pages: page switching, what selecting an entry shows, the picture display
// modes, the write-back of edits into the current slot, and the entries' tooltips and copy-back.
#include "clipboard/ClipboardPort.h"
#include "history/ClipHistory.h"
#include "history/EntryTips.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/PictureBox.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/frmMain.h"

#include <QAction>
#include <QGroupBox>

using namespace Module1;

void frmMain::menuVTxt_Click() {
    menuVTxt->setChecked(true);
    menuVImg->setChecked(false);
    fmTxt->setVisible(true);
    fmImg->setVisible(false);
}

void frmMain::menuVImg_Click() {
    menuVTxt->setChecked(false);
    menuVImg->setChecked(true);
    fmTxt->setVisible(false);
    fmImg->setVisible(true);
}

void frmMain::lstTxt_Click() {
    // After an overwrite wrap, rows repeat labels: a row stands for the slot its label names, so
    // it shows that text and edits go there.
    const int number = txtNumberAt(lstTxt->currentRow());
    const qint16 p = number >= 0 ? static_cast<qint16>(number) : funPosition(lstTxt->currentRow());
    if (p >= 0 && p < kSlotCount) txtMain->setText(history.text(p));
    curTextIdx = p;
}

void frmMain::lstImg_Click() {
    const int number = imgNumberAt(lstImg->currentRow());
    // A picture whose cache file is still being written is shown once it is; meanwhile the box
    // says so.
    const bool pending = history.picturePending(number);
    if (pending) imgMain->clearPicture();
    imgMain->setBusy(pending);
    // A picture that cannot be loaded leaves the box as it was.
    const QImage picture = pending ? QImage() : history.picture(number);
    if (!picture.isNull()) imgMain->setPicture(picture);
    imgBak->setPicture(imgMain->picture());
}

void frmMain::menuShowA_Click() {
    menuShowA->setChecked(true);
    menuShowB->setChecked(false);
    imgBak->setVisible(true);
    imgBak->setPicture(imgMain->picture());
}

void frmMain::menuShowB_Click() {
    menuShowA->setChecked(false);
    menuShowB->setChecked(true);
    imgBak->setVisible(false);
}

void frmMain::menuShowAll_Click() {
    menuShowAll->setChecked(true);
    menuShowSize->setChecked(false);
    menuShowA_Click();
}

void frmMain::menuShowSize_Click() {
    menuShowAll->setChecked(false);
    menuShowSize->setChecked(true);
    menuShowB_Click();
}

void frmMain::txtMain_Editing() {
    // The box changes its text in place, which a second holder would turn into a copy of the whole
    // text at every key; txtMain_Change gives the slot the changed text right after.
    history.setText(curTextIdx, QString());
}

void frmMain::txtMain_Change() {
    history.setText(curTextIdx, txtMain->stored());
}

void frmMain::lstTxt_DblClick() {
    history.clipboard().putText(txtMain->text());
}

void frmMain::lstImg_DblClick() {
    menuImgCopy_Click();
}

QString frmMain::lstTxt_Tip(int position) const {
    // An entry stands for the text of its number (after a wrap, labels repeat).
    if (position < 0 || position >= txtNumbers.size()) return {};
    return funTextTip(history.text(txtNumbers[position]));
}

QString frmMain::lstImg_Tip(int position) const {
    return funPictureTip(history.pictureSize(imgNumberAt(position)));
}
