// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/ClipboardChoice.h"

#include "clipboard/QtClipboard.h"
#include "clipboard/SnapshotClipboard.h"
#include "clipboard/wayland/WaylandClipboardReader.h"
#include "clipboard/x11/X11ClipboardReader.h"

#include <QGuiApplication>
#include <cstdio>

namespace Shell {

void chooseWindowPlatform() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
}

ClipboardChoice chooseClipboard() {
    ClipboardChoice choice;
    auto wayland = std::make_unique<WaylandClipboardReader>();
    if (wayland->start()) {
        // The same queue as on X11; the program's own copies go out as data-control sources.
        choice.readerName = wayland->name();
        ClipboardWriter* writer = wayland.get();
        choice.port = std::make_unique<SnapshotClipboard>(std::move(wayland), writer);
        choice.watching = true;
    } else if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // X11, or XWayland on a compositor without data control: our own reader on its own
        // connection; Qt's clipboard only where that reader cannot start.
        auto x11 = std::make_unique<X11ClipboardReader>();
        choice.readerName = x11->name();
        choice.watching = true;
        if (x11->start()) {
            choice.port = std::make_unique<SnapshotClipboard>(std::move(x11));
        } else {
            std::fprintf(stderr, "zepaclip: reading the clipboard through Qt (%s)\n",
                         qPrintable(x11->error()));
            choice.port = std::make_unique<QtClipboard>();
        }
    } else {
        // A native Wayland window without data control: Qt's clipboard would see changes only
        // while the window has the focus, so nothing watches.
        choice.port = std::make_unique<QtClipboard>();
    }
    if (!choice.watching)
        std::fprintf(stderr, "zepaclip: this desktop lets no program watch the clipboard; copies "
                             "are not recorded\n");
    return choice;
}

} // namespace Shell
