// SPDX-License-Identifier: GPL-3.0-or-later
// Removing a web site's signature from the text on show.
#include "desktop/InputBox.h"
#include "history/ClipHistory.h"
#include "history/SignatureRemoval.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/frmMain.h"

using namespace Module1;

void frmMain::menuClearICP_Click() {
    const QString signature =
        Shell::inputBox(QStringLiteral("请输入要清除的文字："), QStringLiteral("清除签名"), this);
    if (signature.isEmpty()) return;
    setTip(QStringLiteral("正在清除指定的文本，请稍候……"));
    // Read after the question: a capture made while it was open is what is on show now.
    txtMain->finishLoading();
    if (txtMain->isReadOnly()) {
        // A text shown with display cuts takes no edits: it is shown cleaned, without undo.
        txtMain->setText(funRemoveSignature(txtMain->text(), signature));
        history.setText(curTextIdx, txtMain->text());
    } else {
        // One edit in the box, which Ctrl+Z takes back; like every edit it reaches the slot.
        const QList<qsizetype> found = funSignatureMatches(txtMain->text(), signature);
        txtMain->removeEach(found, signature.size());
        if (found.isEmpty()) history.setText(curTextIdx, txtMain->text());
    }
    setTip(QStringLiteral("就绪"));
}
