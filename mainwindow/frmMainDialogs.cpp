#include "mainwindow/frmMain.h"

void frmMain::menuOption_Click() {}
void frmMain::menuSkin_Click() {}
