#include "mainwindow/frmMain.h"

#include <QAction>

void frmMain::menuDetectClpBd_Click() {
    menuDetectClpBd->setChecked(!menuDetectClpBd->isChecked());
}
