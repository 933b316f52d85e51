// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TemporaryFiles.h"

#include "files/FileWriter.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TemporaryFiles {

int removeLeftovers(const QStringList& folders) {
    int removed = 0;
    QStringList seen;
    for (const QString& folder : folders) {
        const QString dir = QDir(folder).canonicalPath();
        if (dir.isEmpty() || seen.contains(dir)) continue;
        seen << dir;
        // Picked by their prefix here: a name filter would compile a regular expression (and load
        // its library) at every start for this one look.
        const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            if (!name.startsWith(FileWriter::temporaryPrefix())) continue;
            const QByteArray path = QFile::encodeName(dir + QLatin1Char('/') + name);
            // A folder shared with another running copy holds its writes in progress: those are
            // locked, and stay.
            const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) continue;
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                ::unlink(path.constData()) == 0)
                ++removed;
            ::close(fd);
        }
    }
    return removed;
}

} // namespace TemporaryFiles
