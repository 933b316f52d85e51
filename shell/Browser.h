// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

// Starts the browser from a command line without waiting for it. True when it started; false
// when the line names no browser argument or the default browser cannot be started.
bool startBrowser(const QString& commandLine);

// Tests put a stand-in for the start here; an empty hook restores the real one.
using StartHook = std::function<bool(const QString& commandLine)>;
void setStartHook(StartHook hook);

} // namespace Shell
