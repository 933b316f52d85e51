#include "mainwindow/Icons.h"
#include "mainwindow/frmMain.h"
#include "settings/RunningSettings.h"
#include "shell/ClipboardMonitor.h"
#include "shell/Platform.h"
#include "shell/QtClipboard.h"
#include "shell/SingleInstance.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Closing the window runs the shutdown sequence, which ends the program itself.
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(Icons::program());
    Module1::appFolder = QCoreApplication::applicationDirPath();

    SingleInstance instance(Module1::appFolder);
    if (!instance.claim()) return 0;

    QtClipboard clipboard;
    Shell::setClipboard(&clipboard);
    ClipboardMonitor monitor(&clipboard);

    frmMain form;
    QObject::connect(&instance, &SingleInstance::activationRequested, &form, [&form] {
        form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
        form.show();
        form.raise();
        form.activateWindow();
    });
    form.Form_Load();
    form.show();
    return app.exec();
}
