// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/ClipboardChoice.h"
#include "clipboard/ClipboardPort.h"
#include "clipboard/ClipboardReader.h"
#include "clipboard/PrimarySelection.h"
#include "desktop/ClipboardMonitor.h"
#include "desktop/KdeGlobalKey.h"
#include "desktop/MessageBox.h"
#include "desktop/NoCaptureNotice.h"
#include "desktop/SingleInstance.h"
#include "desktop/Skin.h"
#include "desktop/StartOptions.h"
#include "desktop/TerminationSignals.h"
#include "desktop/X11GlobalKey.h"
#include "files/FileWriter.h"
#include "files/TemporaryFiles.h"
#include "history/ArchiveWriter.h"
#include "history/ClipHistory.h"
#include "history/RemoteAnswers.h"
#include "mainwindow/HeldEntries.h"
#include "mainwindow/Icons.h"
#include "mainwindow/frmMain.h"
#include "settings/AppFolders.h"
#include "settings/RunningSettings.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace {
// A request to the running copy of this folder, from a command line. Show and Toggle with no
// copy running return -1: the caller starts one.
int askRunningCopy(const Shell::StartRequest& request, int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    RunningSettings settings;
    AppFolders::use(
        AppFolders::detect(QCoreApplication::applicationDirPath(), QStringLiteral(ZEPA_SHARE_FROM_BIN)),
        settings);
    const SingleInstance instance(settings.appFolder);
    QByteArray answer;
    const bool showing = request.remote == Shell::Remote::Show || request.remote == Shell::Remote::Toggle;
    switch (instance.ask(QByteArray::fromStdString(Shell::requestLine(request)), &answer)) {
    case SingleInstance::Asked::NoCopy:
        if (showing) return -1;
        std::fputs("zepaclip: 没有正在运行的剪贴板 / no running copy\n", stderr);
        return RemoteAnswers::kExitNoCopy;
    case SingleInstance::Asked::NoAnswer:
        std::fputs("zepaclip: 正在运行的剪贴板没有回答 / the running copy gave no answer\n", stderr);
        return 1;
    case SingleInstance::Asked::Answered:
        break;
    }
    if (showing) return 0;
    const RemoteAnswers::Reply reply = RemoteAnswers::parse(answer);
    std::fwrite(reply.out.constData(), 1, static_cast<size_t>(reply.out.size()), stdout);
    std::fwrite(reply.err.constData(), 1, static_cast<size_t>(reply.err.size()), stderr);
    return std::fflush(stdout) == 0 ? reply.status : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    const Shell::StartRequest request = Shell::startRequest(argc, argv, ::getenv);
    if (request.action == Shell::StartAction::Ask) {
        const int status = askRunningCopy(request, argc, argv);
        if (status >= 0) return status;
        // --show or --toggle with no copy running: this one becomes it.
        if (!request.display) {
            std::fputs(Shell::noDisplayText().c_str(), stderr);
            return 1;
        }
    }
    switch (request.action) {
    case Shell::StartAction::Usage:
        std::fputs(Shell::usageText().c_str(), stderr);
        return RemoteAnswers::kExitUsage;
    case Shell::StartAction::Help:
        std::fputs(Shell::helpText(ZEPA_VERSION).c_str(), stdout);
        return 0;
    case Shell::StartAction::Version:
        std::fputs(Shell::versionText(ZEPA_VERSION).c_str(), stdout);
        return 0;
    case Shell::StartAction::NoDisplay:
        std::fputs(Shell::noDisplayText().c_str(), stderr);
        return 1;
    case Shell::StartAction::Ask:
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
    RunningSettings settings;
    AppFolders::use(
        AppFolders::detect(QCoreApplication::applicationDirPath(), QStringLiteral(ZEPA_SHARE_FROM_BIN)),
        settings);

    SingleInstance instance(settings.appFolder);
    if (!instance.claim()) return 0;
    AppFolders::removeStaleCache(settings, FileWriter::temporaryPrefix());

    Shell::ClipboardChoice clipboard = Shell::chooseClipboard();
    ClipboardMonitor monitor(clipboard.watching ? clipboard.port.get() : nullptr);
    FileWriter files;
    ArchiveWriter archive(files);
    ClipHistory history(*clipboard.port, archive, settings);

    frmMain form(history);
    form.monitor = &monitor;
    form.clipboardReader = clipboard.readerName;
    QObject::connect(&instance, &SingleInstance::activationRequested, &form, [&form] {
        form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
        form.show();
        form.raise();
        form.activateWindow();
    });
    QObject::connect(&instance, &SingleInstance::toggleRequested, &form,
                     [&form] { form.toggleFromOutside(); });
    instance.answer = [&form](const QByteArray& line) {
        return RemoteAnswers::answer(form.history, line,
                                     [&form](const EntryIndex::Entry& entry) { form.copyEntry(entry); });
    };
    // A logout or kill ends the program through the same shutdown as 退出, also while a start-up
    // box still waits.
    TerminationSignals termination;
    bool signalled = false; // at a logout nobody is left to answer a box
    QObject::connect(&termination, &TerminationSignals::received, &form, [&form, &signalled] {
        signalled = true;
        Shell::closeQuestion();
        form.endBySignal();
    });
    form.Form_Load();
    // Selected texts are taken when the user turned it on (off unless set), where the desktop
    // lets them be watched.
    PrimarySelection primary;
    if (PrimarySelection::offered() != PrimarySelection::Source::None) {
        form.primary = &primary;
        form.loadPrimaryChoice();
    }
    // The key that shows the window from any program. Where Plasma's global-shortcut service
    // runs (Wayland, where no program may grab a key, and Plasma on X11, whose service grabs the
    // keys of the whole desktop: a grab of our own would take or lose the key against it), the key
    // is registered there; else on X11 it is ours to grab; elsewhere the desktop binds one to
    // zepaclip --toggle.
    const QString keys = SettingsStore::read(QStringLiteral("Option"), QStringLiteral("ShowKey"),
                                             QStringLiteral("Ctrl+Alt+V"));
    const auto reportTaken = [&keys] {
        std::fprintf(stderr, "zepaclip: 快捷键 %s 已被其他程序占用 / the key %s is held by another program\n",
                     qPrintable(keys), qPrintable(keys));
    };
    const auto reportBad = [&keys] {
        std::fprintf(stderr, "zepaclip: 无法使用快捷键 %s / %s names no key this keyboard has\n",
                     qPrintable(keys), qPrintable(keys));
    };
    KdeGlobalKey plasmaKey;
    bool plasmaHasKey = false;
    if (KdeGlobalKey::running()) {
        QObject::connect(&plasmaKey, &KdeGlobalKey::pressed, &form, [&form] { form.toggleFromOutside(); });
        switch (plasmaKey.registerKey(keys)) {
        case KdeGlobalKey::Result::Registered:
            plasmaHasKey = true;
            break;
        case KdeGlobalKey::Result::Taken:
            plasmaHasKey = true;
            reportTaken();
            break;
        case KdeGlobalKey::Result::BadKey:
            plasmaHasKey = true;
            reportBad();
            break;
        case KdeGlobalKey::Result::Failed:
            std::fprintf(
                stderr, "zepaclip: KDE 全局快捷键服务没有接受快捷键 / Plasma's shortcut service failed: %s\n",
                qPrintable(plasmaKey.error()));
            break;
        case KdeGlobalKey::Result::NoService:
            break;
        }
    }
    X11GlobalKey showKey;
    if (!plasmaHasKey && QGuiApplication::platformName() == QLatin1String("xcb")) {
        QObject::connect(&showKey, &X11GlobalKey::pressed, &form,
                         [&form](quint32 focus) { form.toggleFromOutside(focus == form.winId()); });
        switch (showKey.grab(keys)) {
        case X11GlobalKey::Result::Taken:
            reportTaken();
            break;
        case X11GlobalKey::Result::BadKey:
            reportBad();
            break;
        default:
            break;
        }
    }
    // What a killed copy was writing when it died; only unlocked temporaries, so writes of
    // another copy sharing an archive folder stay.
    TemporaryFiles::removeLeftovers({settings.resolveFolder(settings.txtPath),
                                     settings.resolveFolder(settings.imgPath), settings.imageCacheFolder()});
    // Started hidden: the tray icon only, or where there is no notification area, minimised.
    if (!request.hidden) {
        form.show();
    } else if (form.tray.available()) {
        // The window's native side and its styling are made now, so that the first show on a
        // key or a click has only to map and paint it.
        form.ensurePolished();
        form.winId();
    } else {
        // Minimised as the user would: shown, then iconified once the window manager has it
        // (window managers differ in honouring a window that asks to start iconic).
        form.show();
        form.setWindowState(form.windowState() | Qt::WindowMinimized);
    }
    // What earlier runs could not archive goes first, before anything new is captured.
    HeldEntries::archiveEarlier(history, &form);
    if (!clipboard.watching) Shell::explainNoCapture(&form);
    // A signal during a start-up box has already run the shutdown; the main loop must not start.
    const int status = form.endRequested() ? 0 : app.exec();
    // Entries already handed to the archive get their last try; the window is gone meanwhile.
    form.hide();
    HeldEntries::finish(history, !signalled);
    return status;
}
