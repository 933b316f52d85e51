// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/BoxIcons.h"

// The resources live in a static library: nothing would pull them into the program otherwise.
static void initShellResources() {
    Q_INIT_RESOURCE(desktop);
}

namespace Shell {

namespace {
QIcon pair(const char* name) {
    loadShellPictures();
    const QString base = QStringLiteral(":/icons/") + QLatin1String(name);
    QIcon icon;
    icon.addFile(base + QStringLiteral(".png"));
    icon.addFile(base + QStringLiteral("@2x.png"));
    return icon;
}
} // namespace

void loadShellPictures() {
    static const bool loaded = (initShellResources(), true);
    (void)loaded;
}

QIcon boxIcon(QMessageBox::Icon kind) {
    switch (kind) {
    case QMessageBox::NoIcon:
        return {};
    case QMessageBox::Critical:
        return pair("box-error");
    case QMessageBox::Information:
    case QMessageBox::Warning:
    case QMessageBox::Question:
        break;
    }
    return pair("box-information");
}

QIcon okButtonIcon() {
    return pair("button-ok");
}

QIcon cancelButtonIcon() {
    return pair("button-cancel");
}

} // namespace Shell
