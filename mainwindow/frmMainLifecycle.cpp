// Start-up and shutdown of the whole program, and the minimise rule.
#include "history/ClipHistory.h"
#include "mainwindow/PictureBox.h"
#include "mainwindow/Twips.h"
#include "mainwindow/frmMain.h"
#include "settings/FileSys.h"
#include "settings/SettingsStore.h"
#include "shell/ClipboardMonitor.h"
#include "shell/TrayIcon.h"

#include <QApplication>

using namespace Module1;

void frmMain::Form_Load() {
    txtCount = 0;
    imgCount = 0;
    imgBak->setGeometry(Twips::px(-50), Twips::px(-50), imgMain->width(), imgMain->height());
    SettingsStore::loadSettings();
    funAddTray(this);
    nextViewer = SetClipboardViewer(this);
    prevWndProc = Shell::setWindowProc(this, &funWndProc);
    fileSys = new FileSys;
}

void frmMain::Form_Unload(int& cancel) {
    cancel = 0;
    if (unloaded_) return;
    unloaded_ = true;
    menuClearData_Click();
    delete fileSys;
    fileSys = nullptr;
    funDelTray(this);
    ChangeClipboardChain(this, nextViewer);
    Shell::setWindowProc(this, prevWndProc);
    QApplication::quit();
}

void frmMain::menuExit_Click() {
    int cancel = 0;
    Form_Unload(cancel);
}

void frmMain::Form_Resize() {
    if (windowState() & Qt::WindowMinimized) {
        // Without a notification area a hidden window could never come back: it just minimises.
        if (funTrayAvailable()) hide();
    }
}
