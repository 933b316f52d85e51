#include "mainwindow/frmMain.h"

void frmMain::menuClearICP_Click() {}
