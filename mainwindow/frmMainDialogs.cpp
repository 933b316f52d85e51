// SPDX-License-Identifier: GPL-3.0-or-later
// The two settings dialogs. Each opening builds a fresh dialog; exec() keeps the event loop
// running, so clipboard capture goes on while a dialog is open.
#include "dialogs/frmOptions.h"
#include "dialogs/frmSetSkin.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/frmMain.h"

void frmMain::menuOption_Click() {
    frmOptions dialog(history.settings(), this);
    dialog.exec();
}

void frmMain::menuSkin_Click() {
    frmSetSkin dialog(txtMain, this);
    dialog.exec();
}
