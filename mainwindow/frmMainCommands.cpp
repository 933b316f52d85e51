// Save, copy and clear commands of the data menu (in progress).
#include "mainwindow/frmMain.h"

void frmMain::menuSaveThisTxt_Click() {}
void frmMain::menuSaveAllTxt_Click() {}
void frmMain::menuSaveThisImg_Click() {}
void frmMain::menuSaveAllImg_Click() {}
void frmMain::menuSave_Click() {}
void frmMain::menuCopyThis_Click() {}
void frmMain::menuClearCB_Click() {}
void frmMain::menuImgCopy_Click() {}
void frmMain::menuSaveImg_Click() {}
