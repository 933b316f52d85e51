// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/RunningSettings.h"

#include <QDir>

// Always below appFolder with a trailing '/', so cacheFile can append the label directly.
QString RunningSettings::imageCacheFolder() const {
    return appFolder + QStringLiteral("/data/image/temp/");
}

QString RunningSettings::cacheFile(const QString& label) const {
    return imageCacheFolder() + label + QStringLiteral(".bmp");
}

QString RunningSettings::resolveFolder(const QString& folder) const {
    // Empty and absolute values come back unchanged; "data/text" becomes appFolder + "/data/text".
    if (folder.isEmpty() || QDir::isAbsolutePath(folder)) return folder;
    return appFolder + QLatin1Char('/') + folder;
}
