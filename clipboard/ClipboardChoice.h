// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

class ClipboardPort;

// Which way this desktop lets the program watch the clipboard, chosen once at start.
namespace Shell {

// Before the application object exists: the window goes to XWayland when the session has one
// (the fixed layout, hiding to the tray and raising on a second start work there), natively
// otherwise. A platform the user chose stays.
void chooseWindowPlatform();

struct ClipboardChoice {
    std::unique_ptr<ClipboardPort> port; // reads and writes (and owns the reader); always there
    bool watching = false;               // whether changes are seen at all
    QString readerName;                  // "Wayland data-control", "X11"; empty when none
};

// A Wayland session with data control gets the Wayland reader; otherwise the X11 clipboard
// (X11 sessions, or XWayland on a compositor without data control). With neither, nothing
// watches and the port only writes.
ClipboardChoice chooseClipboard();

} // namespace Shell
