// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Start at login, the freedesktop way: a desktop entry in $XDG_CONFIG_HOME/autostart (by default
// ~/.config/autostart) that starts the program with its tray icon only.
namespace Autostart {

QString entryPath();
bool enabled();
// program: how the entry names the program ("zepaclip" when that is the one on PATH, else the
// full path of the running one). False when the file could not be written or removed.
bool enable(const QString& program);
bool disable();
// The command that starts this very program: its name when PATH finds it, else its full path.
QString programCommand(const QString& runningExecutable);

} // namespace Autostart
