// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

// What the command line asks for, decided before Qt starts: --help and --version answer without
// a display, and a start with no display at all ends with one line instead of Qt's abort.
namespace Shell {

enum class StartAction { Run, Help, Version, NoDisplay };

// Reads an environment variable; null when unset.
using EnvReader = std::function<const char*(const char*)>;

// The first of --help (-h) and --version (-v) wins; otherwise Run when a display is named
// (DISPLAY, WAYLAND_DISPLAY) or Qt is told which platform to use (QT_QPA_PLATFORM, -platform),
// else NoDisplay. Other arguments are Qt's.
StartAction startAction(int argc, const char* const* argv, const EnvReader& env);

std::string helpText(const std::string& version);
std::string versionText(const std::string& version);
std::string noDisplayText();

// While on, a fatal Qt message (a display that cannot be reached, no usable platform plugin)
// ends the process with status 1 after printing it, instead of aborting with a core dump.
void endQuietlyOnFatal(bool on);

} // namespace Shell
