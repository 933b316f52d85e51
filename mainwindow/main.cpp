#include "history/ArchiveWriter.h"
#include "history/ClipHistory.h"
#include "mainwindow/Icons.h"
#include "mainwindow/frmMain.h"
#include "settings/RunningSettings.h"
#include "shell/ClipboardMonitor.h"
#include "shell/FileWriter.h"
#include "shell/QtClipboard.h"
#include "shell/SingleInstance.h"
#include "shell/TemporaryFiles.h"

#include <QApplication>
#include <QThreadPool>
#include <malloc.h>

int main(int argc, char* argv[]) {
    // Pictures and long texts are buffers of megabytes that come and go with every capture. Left
    // to itself, malloc raises its threshold after the first such buffer is freed and keeps later
    // ones on the heap, where the memory stays with the process once they are freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    QApplication app(argc, argv);
    // Qt hands large fills and image conversions to its global thread pool in slices. For the
    // widget areas a capture repaints, waking and waiting for helper threads costs more CPU than
    // the slices save (about a tenth of a text capture); one helper is enough.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // Closing the window runs the shutdown sequence, which ends the program itself.
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(Icons::program());
    Module1::appFolder = QCoreApplication::applicationDirPath();

    SingleInstance instance(Module1::appFolder);
    if (!instance.claim()) return 0;

    QtClipboard clipboard;
    ClipboardMonitor monitor(&clipboard);
    FileWriter files;
    ArchiveWriter archive(files);
    ClipHistory history(clipboard, archive);

    frmMain form(history);
    QObject::connect(&instance, &SingleInstance::activationRequested, &form, [&form] {
        form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
        form.show();
        form.raise();
        form.activateWindow();
    });
    form.Form_Load();
    // What a killed copy was writing when it died; only unlocked temporaries, so writes of
    // another copy sharing an archive folder stay.
    TemporaryFiles::removeLeftovers({Module1::resolveFolder(Module1::txtPath),
                                     Module1::resolveFolder(Module1::imgPath), Module1::imageCacheFolder()});
    form.show();
    const int status = app.exec();
    // Entries already handed to the archive get their last try; the window is gone meanwhile.
    form.hide();
    history.finishArchives();
    return status;
}
