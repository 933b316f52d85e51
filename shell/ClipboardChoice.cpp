// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ClipboardChoice.h"

#include "shell/MessageBox.h"
#include "shell/QtClipboard.h"
#include "shell/SnapshotClipboard.h"
#include "shell/WaylandClipboard.h"
#include "shell/WaylandClipboardReader.h"
#include "shell/X11ClipboardReader.h"

#include <QGuiApplication>
#include <cstdio>

namespace Shell {

namespace {
QString& chosenName() {
    static QString name;
    return name;
}
} // namespace

void chooseWindowPlatform() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
}

ClipboardChoice chooseClipboard() {
    ClipboardChoice choice;
    auto wayland = std::make_unique<WaylandClipboardReader>();
    if (wayland->start()) {
        choice.port = std::make_unique<WaylandClipboard>(wayland.get());
        choice.readerName = wayland->name();
        choice.reader = std::move(wayland);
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
    chosenName() = choice.readerName;
    return choice;
}

QString clipboardReaderName() {
    return chosenName();
}

void explainNoCapture(QWidget* parent) {
    showMessage(QMessageBox::Critical,
                QStringLiteral("系统错误!\n\n"
                               "这个桌面不允许任何程序监视剪贴板，复制的文本和图片不会被记录。\n\n"
                               "请改用X11桌面会话，或者使用支持剪贴板管理（data-control）的"
                               "Wayland桌面，例如KDE Plasma、sway、Hyprland；"
                               "GNOME等桌面请开启XWayland。"),
                parent);
}

} // namespace Shell
