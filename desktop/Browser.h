// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Starting the web browser for the manual and the forum. The command lines name a browser
// program in the Windows folder; this desktop has none, so the start hands the one argument that
// follows the program name to the desktop's default browser instead.
namespace Shell {

// The forum's web address, used in its command line and in its failure message.
inline const QString kForumAddress = QStringLiteral("http://forum.example.org/zepaclip/");

// The drive root (the first three characters of winDir) + "Program Files\Internet Explorer\".
QString browserFolder(const QString& winDir);
// browser folder + "IEXPLORE.EXE " + programFolder + "/readme.htm", nothing quoted.
QString manualCommandLine(const QString& winDir, const QString& programFolder);
// browser folder + "IEXPLORE.EXE " + the forum address.
QString forumCommandLine(const QString& winDir);

// Everything after the first "IEXPLORE.EXE " in a command line; a null text when there is none.
QString browserArgument(const QString& commandLine);

// How long after the start an unsuccessful end of the opener still counts as a failed start.
// Some openers run the browser in the foreground; its exit status much later says nothing about
// the start.
inline constexpr int kBrowserStartWindowMs = 15000;

// Starts the default browser from a command line without waiting for it. `failed` runs at once
// when the line names no browser argument or the opener cannot be run, and later, on the UI
// thread, when the opener ends unsuccessfully within the start window (xdg-open exits with 3
// when it finds no way to open the address). It does not run once `context` is gone. With
// seams().browser set, that stands in for the start.
void startBrowser(const QString& commandLine, QObject* context, std::function<void()> failed);

} // namespace Shell
