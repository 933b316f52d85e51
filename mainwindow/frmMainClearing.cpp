// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ClipHistory.h"
#include "mainwindow/frmMain.h"

void frmMain::menuDelAllTxt_Click() {
    history.emptyTexts();
}

// Deletes the cached picture files first, then empties the picture entries; menuSave_Click runs it
// only after every picture reached the archive.
void frmMain::menuDelAllImg_Click() {
    history.deleteCachedPictures(fileSys.get());
    history.emptyPictures();
}

void frmMain::menuClearData_Click() {
    setTip(QStringLiteral("正在缓存清除数据..."));
    menuDelAllTxt_Click();
    menuDelAllImg_Click();
    setTip(QStringLiteral("就绪"));
}
