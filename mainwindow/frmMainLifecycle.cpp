// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shutdown of the whole program, and the minimise rule.
#include "desktop/ClipboardMonitor.h"
#include "desktop/MessageBox.h"
#include "desktop/Skin.h"
#include "desktop/TrayIcon.h"
#include "desktop/Twips.h"
#include "desktop/WindowsFolder.h"
#include "files/FileSys.h"
#include "history/ClipHistory.h"
#include "mainwindow/Lifecycle.h"
#include "mainwindow/PictureBox.h"
#include "mainwindow/frmMain.h"
#include "settings/AppFolders.h"
#include "settings/RunningSettings.h"
#include "settings/SettingsStore.h"

using namespace Module1;

namespace {
void showStartupError(const Lifecycle::Sequence& s, QWidget* parent) {
    Shell::showMessage(QMessageBox::Critical, QStringLiteral("系统错误!") + s.lastFailure(), parent);
}
// A step that cannot fail on its own (only a planted failure stops it).
Lifecycle::Step always(std::function<void()> work) {
    return [work = std::move(work)](QString*) {
        work();
        return true;
    };
}
} // namespace

void frmMain::Form_Load() {
    Lifecycle::Sequence s;
    s.run(QStringLiteral("Form_Load/skin"), [this](QString* error) {
        return Shell::attachSkin(AppFolders::skinFile(history.settings()), error);
    });
    s.run(QStringLiteral("Form_Load/counters"), always([this] {
              history.setTxtCount(0);
              history.setImgCount(0);
          }));
    s.run(QStringLiteral("Form_Load/imgBak"), always([this] {
              imgBak->setGeometry(Twips::px(-50), Twips::px(-50), imgMain->width(), imgMain->height());
          }));
    s.run(QStringLiteral("Form_Load/settings"),
          always([this] { SettingsStore::loadSettings(history.settings()); }));
    s.run(QStringLiteral("Form_Load/tray"), always([this] { funAddTray(tray, this); }));
    // The chain is joined before the procedure is replaced: what is on the clipboard at start is
    // not taken.
    s.run(QStringLiteral("Form_Load/viewer"),
          always([this] { nextViewer = SetClipboardViewer(monitor, this); }));
    const bool replaced = s.run(QStringLiteral("Form_Load/procedure"),
                                always([this] { prevWndProc = Shell::setWindowProc(this, &funWndProc); }));
    if (!replaced || !prevWndProc) showStartupError(s, this);
    const bool folderRead = s.run(QStringLiteral("Form_Load/winDir"), [this](QString*) {
        winDir = Shell::GetWindowsDirectoryA();
        return !winDir.isEmpty();
    });
    if (!folderRead) showStartupError(s, this);
    s.run(QStringLiteral("Form_Load/fileSys"), always([this] { fileSys = std::make_unique<FileSys>(); }));
}

void frmMain::Form_Unload(int& cancel) {
    cancel = 0;
    if (unloaded_) return; // the close that ending the process causes must not run it again
    unloaded_ = true;
    Lifecycle::Sequence s;
    s.run(QStringLiteral("Form_Unload/clearData"), always([this] { menuClearData_Click(); }));
    s.run(QStringLiteral("Form_Unload/fileSys"), always([this] { fileSys.reset(); }));
    s.run(QStringLiteral("Form_Unload/tray"), always([this] { funDelTray(tray); }));
    s.run(QStringLiteral("Form_Unload/viewer"),
          always([this] { ChangeClipboardChain(monitor, this, nextViewer); }));
    s.run(QStringLiteral("Form_Unload/procedure"),
          always([this] { Shell::setWindowProc(this, prevWndProc); }));
    s.run(QStringLiteral("Form_Unload/end"), always([this] { endRequested_ |= Lifecycle::endProcess(); }));
}

void frmMain::menuExit_Click() {
    int cancel = 0;
    Form_Unload(cancel);
}

void frmMain::endBySignal() {
    // Once shutdown has begun, a further signal only leaves a box that shutdown itself opened
    // (a write error while clearing); the shutdown then goes on to its end.
    if (unloaded_) {
        endRequested_ |= Lifecycle::endProcess();
        return;
    }
    menuExit_Click();
}

void frmMain::Form_Resize() {
    if (windowState() & Qt::WindowMinimized) {
        // Without a notification area a hidden window could never come back: it just minimises.
        if (tray.available()) hide();
    }
}
