// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/Icons.h"

#include <iterator>

// The resources live in a static library: nothing would pull them into the program otherwise.
static void initResources() {
    Q_INIT_RESOURCE(resources);
}

namespace Icons {

QIcon program() {
    initResources();
    QIcon icon;
    for (const char* size : {"16", "32", "64"})
        icon.addFile(QStringLiteral(":/icons/app%1.png").arg(QLatin1String(size)));
    return icon;
}

QIcon tool(int index) {
    static const char* const names[] = {"save", "delete",  "text",   "picture", nullptr,
                                        "look", "options", "manual", "about"};
    if (index < 0 || index >= static_cast<int>(std::size(names)) || !names[index]) return {};
    initResources();
    const QString base = QStringLiteral(":/icons/") + QLatin1String(names[index]);
    QIcon icon;
    icon.addFile(base + QStringLiteral(".png"));
    icon.addFile(base + QStringLiteral("@2x.png"));
    return icon;
}

} // namespace Icons
