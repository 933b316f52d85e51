// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace Files {

QString systemReason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

bool makePrivateFolder(const QString& path, QString* error) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(absolute).isDir()) return true;
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString level;
    for (const QString& part : parts) {
        level += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(level);
        if (::mkdir(native.constData(), 0700) == 0) {
            // The umask may take bits from the owner too; the owner needs all three.
            if (::chmod(native.constData(), 0700) == 0) continue;
        } else if (errno == EEXIST) {
            continue; // there already, or made meanwhile by another copy
        }
        if (error) *error = systemReason(errno);
        return false;
    }
    if (QFileInfo(absolute).isDir()) return true;
    if (error) *error = systemReason(ENOTDIR);
    return false;
}

} // namespace Files
