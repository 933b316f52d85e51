// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileSys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

int FileSys::DeleteFile(const QString& pattern) const {
    const QFileInfo info(pattern);
    QDir dir = info.dir();
    const QString wildcard = info.fileName();
    if (wildcard.isEmpty()) return 0;
    int deleted = 0;
    const QFileInfoList matches = dir.entryInfoList({wildcard}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : matches) {
        const QByteArray path = QFile::encodeName(f.absoluteFilePath());
        // A file without write permission is read-only and stays, as with an unforced delete; the
        // mode bit is checked too, since root may write anything.
        if (::access(path.constData(), W_OK) != 0 || !(f.permissions() & QFileDevice::WriteOwner)) continue;
        if (QFile::remove(f.absoluteFilePath())) ++deleted;
    }
    return deleted;
}
