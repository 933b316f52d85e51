// SPDX-License-Identifier: GPL-3.0-or-later
// The help menu: the user manual, the forum and the about box.
#include "desktop/Browser.h"
#include "desktop/MessageBox.h"
#include "mainwindow/frmMain.h"
#include "settings/AppFolders.h"
#include "settings/RunningSettings.h"

using namespace Module1;

// The callback opens an error box over this window; it is passed for startBrowser to run when the
// browser cannot be started.
void frmMain::menuUser_Click() {
    Shell::startBrowser(
        Shell::manualCommandLine(winDir, AppFolders::manualFolder(history.settings())), this, [this] {
            Shell::showMessage(QMessageBox::Critical,
                               QStringLiteral("IE浏览器启动过程中发生未知错误，请检查IE浏览器。"), this);
        });
}

void frmMain::menuDownload_Click() {
    // Works like the manual; the error text appends kForumAddress so the user can visit the forum
    // by hand.
    Shell::startBrowser(Shell::forumCommandLine(winDir), this, [this] {
        Shell::showMessage(QMessageBox::Critical,
                           QStringLiteral("IE浏览器启动过程中发生未知错误，请手动启动浏览器访问") +
                               Shell::kForumAddress + QStringLiteral("。"),
                           this);
    });
}

void frmMain::menuAbout_Click() {
    // An empty reader name means no clipboard reader was chosen at start; the box then says this
    // desktop does not allow watching the clipboard.
    const QString& reader = clipboardReader;
    Shell::showMessage(QMessageBox::Information,
                       QStringLiteral("Zepa超级剪贴板 2.2版\n\n"
                                      "记录经过系统剪贴板的每一段文本和每一张图片，"
                                      "分别编号列在文本和图片两页中，"
                                      "可以浏览、编辑、保存、复制回剪贴板或删除，"
                                      "还能清除网站附加在复制文本中的签名。\n\n"
                                      "剪贴板读取：") +
                           (reader.isEmpty() ? QStringLiteral("无（此桌面不允许监视剪贴板）") : reader),
                       this);
}
