/*
 * Handles the main form's window messages. A left click on the tray icon restores a hidden form
 * and brings it forward. A clipboard-draw message with detection checked reads the offered formats
 * once, feeds text and pictures to their histories under a busy tip, and passes the message along
 * the viewer chain. Other messages go to the previous window procedure.
 */
#include "history/ClipHistory.h"
#include "mainwindow/frmMain.h"
#include "shell/ClipboardMonitor.h"
#include "shell/ClipboardPort.h"
#include "shell/Platform.h"

#include <QAction>

namespace Module1 {

qintptr funWndProc(Shell::WindowHandle hwnd, quint32 msg, quintptr wParam, qintptr lParam) {
    auto* form = qobject_cast<frmMain*>(hwnd);

    if (msg == Shell::WM_TRAYICON && lParam == static_cast<qintptr>(Shell::WM_LBUTTONUP)) {
        if (form && !form->isVisible()) {
            // Clearing only the minimized flag keeps a maximized state, so the form returns as it
            // was left.
            form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
            form->show();
            form->raise();
            form->activateWindow();
        }
        return 0;
    }

    if (msg == Shell::WM_DRAWCLIPBOARD && form && form->menuDetectClpBd->isChecked()) {
        form->setTip(QStringLiteral("正在从剪贴板复制数据..."));
        ClipboardPort* cb = Shell::clipboard();
        // The formats are asked once; each history then reads its one format once.
        const QStringList formats = cb ? cb->formats() : QStringList();
        if (ClipboardFormats::offersRichText(formats) || ClipboardFormats::offersPlainText(formats))
            funAddTxt(*form->lstTxt, *form->txtMain);
        if (ClipboardFormats::offersImage(formats)) funAddImg(*form->lstImg, *form->imgMain);
        if (ClipboardFormats::offersFileList(formats)) Shell::processPendingEvents();
        Shell::sendMessage(nextViewer, msg, wParam, lParam);
        form->setTip(QStringLiteral("就绪"));
        return 0;
    }

    // With detection off, the next viewer still gets the notice before default handling.
    if (msg == Shell::WM_DRAWCLIPBOARD) Shell::sendMessage(nextViewer, msg, wParam, lParam);
    return Shell::callWindowProc(prevWndProc, hwnd, msg, wParam, lParam);
}

} // namespace Module1
