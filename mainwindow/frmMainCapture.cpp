#include "mainwindow/frmMain.h"
#include "shell/ClipboardPort.h"
#include "shell/Platform.h"

#include <QAction>

void frmMain::menuDetectClpBd_Click() {
    menuDetectClpBd->setChecked(!menuDetectClpBd->isChecked());
    if (ClipboardPort* cb = Shell::clipboard()) cb->setWatching(menuDetectClpBd->isChecked());
}
