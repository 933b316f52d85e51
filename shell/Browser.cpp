// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Browser.h"

#include <QProcess>
#include <QStringList>

namespace Shell {

namespace {
const QString kBrowserProgram = QStringLiteral("IEXPLORE.EXE ");

StartHook& hook() {
    static StartHook h;
    return h;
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

bool startBrowser(const QString& commandLine) {
    if (hook()) return hook()(commandLine);
    const QString argument = browserArgument(commandLine);
    if (argument.isNull()) return false;
    // One argument, no shell: blanks, quotes or ';' in a folder name reach the browser as they
    // are and run nothing else.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {argument});
}

void setStartHook(StartHook h) {
    hook() = std::move(h);
}

} // namespace Shell
