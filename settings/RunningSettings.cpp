// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/RunningSettings.h"

#include <QDir>

namespace Module1 {

QString appFolder;
QString txtPath;
QString imgPath;
QString othPath;
bool autoSave = false;

QString imageCacheFolder() {
    return appFolder + QStringLiteral("/data/image/temp/");
}

QString resolveFolder(const QString& folder) {
    if (folder.isEmpty() || QDir::isAbsolutePath(folder)) return folder;
    return appFolder + QLatin1Char('/') + folder;
}

} // namespace Module1
