// Removing a web site's signature from the text on show.
#include "history/ClipHistory.h"
#include "history/SignatureRemoval.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/frmMain.h"
#include "shell/InputBox.h"

using namespace Module1;

void frmMain::menuClearICP_Click() {
    const QString signature =
        Shell::inputBox(QStringLiteral("请输入要清除的文字："), QStringLiteral("清除签名"), this);
    if (signature.isEmpty()) return;
    setTip(QStringLiteral("正在清除指定的文本，请稍候……"));
    // Read after the question: a capture made while it was open is what is on show now.
    const QString cleaned = funRemoveSignature(txtMain->text(), signature);
    txtMain->setText(cleaned);
    history.setText(curTextIdx, cleaned);
    setTip(QStringLiteral("就绪"));
}
