/*
 * Opens the clipboard the program reads. On the xcb platform it starts an X11 reader and wraps it
 * in a SnapshotClipboard. When that reader cannot start, or the platform is anything else, it
 * falls back to Qt's clipboard and prints the reason on standard error.
 */
#include "shell/SystemClipboard.h"

#include "shell/QtClipboard.h"
#include "shell/SnapshotClipboard.h"
#include "shell/X11ClipboardReader.h"

#include <QGuiApplication>
#include <cstdio>

std::unique_ptr<ClipboardPort> openSystemClipboard() {
    QString why;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto reader = std::make_unique<X11ClipboardReader>();
        if (reader->start()) return std::make_unique<SnapshotClipboard>(std::move(reader));
        // The reader's error is taken before the reader is destroyed at the end of this block.
        why = reader->error();
    } else {
        why = QStringLiteral("no clipboard reader for the platform \"%1\"")
                  .arg(QGuiApplication::platformName());
    }
    std::fprintf(stderr, "zepaclip: reading the clipboard through Qt (%s)\n", qPrintable(why));
    return std::make_unique<QtClipboard>();
}
