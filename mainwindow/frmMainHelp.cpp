#include "mainwindow/frmMain.h"

void frmMain::menuUser_Click() {}
void frmMain::menuDownload_Click() {}
void frmMain::menuAbout_Click() {}
