#include "history/HistoryClearing.h"
#include "mainwindow/frmMain.h"

using namespace Module1;

void frmMain::menuDelAllTxt_Click() {
    funEmptyTexts(*lstTxt, *txtMain);
}

void frmMain::menuDelAllImg_Click() {
    funDeleteAllPictures(*lstImg, *imgMain);
}

void frmMain::menuClearData_Click() {
    setTip(QStringLiteral("正在缓存清除数据..."));
    menuDelAllTxt_Click();
    menuDelAllImg_Click();
    setTip(QStringLiteral("就绪"));
}
