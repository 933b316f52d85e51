// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/Browser.h"

#include "seams/Seams.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Shell {

namespace {
const QString kBrowserProgram = QStringLiteral("IEXPLORE.EXE ");

// A watcher may learn of a failure while the program ends: it reports only while the
// application object is there to take the report. Watchers are detached threads that may outlive
// every object of ours, so the flag lives as long as the process, as the application object does.
std::mutex reportLock;
bool reporting = false;

void stopReporting() {
    const std::lock_guard locked(reportLock);
    reporting = false;
}

void startReporting() {
    const std::lock_guard locked(reportLock);
    if (reporting || !QCoreApplication::instance()) return;
    reporting = true;
    qAddPostRoutine(stopReporting);
}

// xdg-open with the one argument, no shell. It gets a session of its own and the default signal
// handling, so the browser it starts outlives this program and ends like any other.
pid_t spawnOpener(const QString& argument) {
    const QByteArray program = QByteArrayLiteral("xdg-open");
    const QByteArray arg = QFile::encodeName(argument);
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(arg.constData()), nullptr};
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return -1;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, program.constData(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    return error == 0 ? pid : -1;
}

// Waits on a thread of its own for the opener to end; an unsuccessful end within the start
// window is reported to the UI thread.
void watchOpener(pid_t pid, QPointer<QObject> context, std::function<void()> failed) {
    std::thread([pid, context = std::move(context), failed = std::move(failed)]() mutable {
        const auto started = std::chrono::steady_clock::now();
        int status = 0;
        pid_t ended;
        do {
            ended = waitpid(pid, &status, 0);
        } while (ended < 0 && errno == EINTR);
        if (ended != pid || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return;
        if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(kBrowserStartWindowMs))
            return;
        const std::lock_guard locked(reportLock);
        if (!reporting) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [context = std::move(context), failed = std::move(failed)] {
                if (context) failed();
            },
            Qt::QueuedConnection);
    }).detach();
}
} // namespace

QString browserFolder(const QString& winDir) {
    return winDir.left(3) + QStringLiteral("Program Files\\Internet Explorer\\");
}

QString manualCommandLine(const QString& winDir, const QString& programFolder) {
    return browserFolder(winDir) + kBrowserProgram + programFolder + QStringLiteral("/readme.htm");
}

QString forumCommandLine(const QString& winDir) {
    return browserFolder(winDir) + kBrowserProgram + kForumAddress;
}

QString browserArgument(const QString& commandLine) {
    const qsizetype at = commandLine.indexOf(kBrowserProgram);
    if (at < 0) return QString();
    return commandLine.mid(at + kBrowserProgram.size());
}

void startBrowser(const QString& commandLine, QObject* context, std::function<void()> failed) {
    if (const auto& start = seams().browser) {
        if (!start(commandLine)) failed();
        return;
    }
    const QString argument = browserArgument(commandLine);
    if (argument.isNull()) {
        failed();
        return;
    }
    startReporting();
    // One argument, no shell: blanks, quotes or ';' in a folder name reach the browser as they
    // are and run nothing else.
    const pid_t pid = spawnOpener(argument);
    if (pid < 0) {
        failed();
        return;
    }
    watchOpener(pid, QPointer<QObject>(context), std::move(failed));
}

} // namespace Shell
