// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ArchiveWriter.h"
#include "history/ClipHistory.h"
#include "mainwindow/Icons.h"
#include "mainwindow/frmMain.h"
#include "settings/AppFolders.h"
#include "settings/RunningSettings.h"
#include "shell/ClipboardChoice.h"
#include "shell/ClipboardMonitor.h"
#include "shell/ClipboardPort.h"
#include "shell/ClipboardReader.h"
#include "shell/FileWriter.h"
#include "shell/SingleInstance.h"
#include "shell/Skin.h"
#include "shell/StartOptions.h"
#include "shell/TemporaryFiles.h"
#include "shell/TerminationSignals.h"

#include <QApplication>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

int main(int argc, char* argv[]) {
    switch (Shell::startAction(argc, argv, ::getenv)) {
    case Shell::StartAction::Help:
        std::fputs(Shell::helpText(ZEPA_VERSION).c_str(), stdout);
        return 0;
    case Shell::StartAction::Version:
        std::fputs(Shell::versionText(ZEPA_VERSION).c_str(), stdout);
        return 0;
    case Shell::StartAction::NoDisplay:
        std::fputs(Shell::noDisplayText().c_str(), stderr);
        return 1;
    case Shell::StartAction::Run:
        break;
    }
    // Pictures and long texts are buffers of megabytes that come and go with every capture. Left
    // to itself, malloc raises its threshold after the first such buffer is freed and keeps later
    // ones on the heap, where the memory stays with the process once they are freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    Shell::chooseWindowPlatform();
    Shell::endQuietlyOnFatal(true);
    QApplication app(argc, argv);
    Shell::endQuietlyOnFatal(false);
    Shell::useOwnStyle();
    // Qt hands large fills and image conversions to its global thread pool in slices. For the
    // widget areas a capture repaints, waking and waiting for helper threads costs more CPU than
    // the slices save (about a tenth of a text capture); one helper is enough.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // Closing the window runs the shutdown sequence, which ends the program itself.
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(Icons::program());
    AppFolders::use(
        AppFolders::detect(QCoreApplication::applicationDirPath(), QStringLiteral(ZEPA_SHARE_FROM_BIN)));

    SingleInstance instance(Module1::appFolder);
    if (!instance.claim()) return 0;
    AppFolders::removeStaleCache(FileWriter::temporaryPrefix());

    Shell::ClipboardChoice clipboard = Shell::chooseClipboard();
    ClipboardMonitor monitor(clipboard.watching ? clipboard.port.get() : nullptr);
    FileWriter files;
    ArchiveWriter archive(files);
    ClipHistory history(*clipboard.port, archive);

    frmMain form(history);
    QObject::connect(&instance, &SingleInstance::activationRequested, &form, [&form] {
        form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
        form.show();
        form.raise();
        form.activateWindow();
    });
    // A logout or kill ends the program through the same shutdown as 退出.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &form, [&form] { form.menuExit_Click(); });
    form.Form_Load();
    // What a killed copy was writing when it died; only unlocked temporaries, so writes of
    // another copy sharing an archive folder stay.
    TemporaryFiles::removeLeftovers({Module1::resolveFolder(Module1::txtPath),
                                     Module1::resolveFolder(Module1::imgPath), Module1::imageCacheFolder()});
    form.show();
    if (!clipboard.watching) Shell::explainNoCapture(&form);
    const int status = app.exec();
    // Entries already handed to the archive get their last try; the window is gone meanwhile.
    form.hide();
    history.finishArchives();
    return status;
}
