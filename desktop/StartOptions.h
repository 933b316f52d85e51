// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

// What the command line asks for, decided before Qt starts: --help and --version answer without
// a display, and a start with no display at all ends with one line instead of Qt's abort.
namespace Shell {

enum class StartAction { Run, Help, Version, NoDisplay, Ask, Usage };

// What a start asks of the copy already running. Show and Toggle start a copy when none runs;
// the others need one.
enum class Remote { None, Show, Toggle, List, Print, Copy };

struct StartRequest {
    StartAction action = StartAction::Run;
    Remote remote = Remote::None;
    std::string label;    // for Print and Copy
    bool hidden = false;  // --hidden: start with the tray icon only
    bool display = false; // a display is named: a start could show a window
};

// Reads an environment variable; null when unset.
using EnvReader = std::function<const char*(const char*)>;

// The first of --help (-h) and --version (-v) wins; otherwise Run when a display is named
// (DISPLAY, WAYLAND_DISPLAY) or Qt is told which platform to use (QT_QPA_PLATFORM, -platform),
// else NoDisplay. Other arguments are Qt's. What the command line asks of the running copy:
// --list, --print LABEL and --copy LABEL are Ask (no display needed), --show and --toggle Ask as
// well (main starts a copy when none answers), a missing label Usage; --hidden marks a Run.
StartRequest startRequest(int argc, const char* const* argv, const EnvReader& env);

// The line a request sends over the single-instance socket.
std::string requestLine(const StartRequest& request);

std::string helpText(const std::string& version);
std::string versionText(const std::string& version);
std::string noDisplayText();
std::string usageText();

// While on, a fatal Qt message (a display that cannot be reached, no usable platform plugin)
// ends the process with status 1 after printing it, instead of aborting with a core dump.
void endQuietlyOnFatal(bool on);

} // namespace Shell
