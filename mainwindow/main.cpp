#include "mainwindow/Icons.h"
#include "mainwindow/frmMain.h"
#include "settings/RunningSettings.h"
#include "shell/ClipboardMonitor.h"
#include "shell/Platform.h"
#include "shell/QtClipboard.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Closing the window runs the shutdown sequence, which ends the program itself.
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(Icons::program());
    Module1::appFolder = QCoreApplication::applicationDirPath();

    QtClipboard clipboard;
    Shell::setClipboard(&clipboard);
    ClipboardMonitor monitor(&clipboard);

    frmMain form;
    form.Form_Load();
    form.show();
    return app.exec();
}
