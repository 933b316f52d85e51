// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/NoCaptureNotice.h"

#include "desktop/MessageBox.h"

namespace Shell {

void explainNoCapture(QWidget* parent) {
    // Goes through showMessage, so the box carries the application's title and only an OK button,
    // and a test's seams().message hook sees it instead of a person.
    showMessage(QMessageBox::Critical,
                QStringLiteral("系统错误!\n\n"
                               "这个桌面不允许任何程序监视剪贴板，复制的文本和图片不会被记录。\n\n"
                               "请改用X11桌面会话，或者使用支持剪贴板管理（data-control）的"
                               "Wayland桌面，例如KDE Plasma、sway、Hyprland；"
                               "GNOME等桌面请开启XWayland。"),
                parent);
}

} // namespace Shell
