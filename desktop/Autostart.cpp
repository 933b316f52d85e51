// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace Autostart {

namespace {
// Exec quoting of the desktop entry format: a path with blanks or quotes goes in double quotes,
// with its quotes, backquotes, dollars and backslashes escaped.
QString quoted(const QString& program) {
    static const QString special = QStringLiteral(" \t\"'\\`$<>~|&;*?#()");
    bool plain = true;
    for (const QChar c : program)
        if (special.contains(c)) plain = false;
    // A percent sign would start a field code.
    if (plain) return QString(program).replace(QLatin1Char('%'), QStringLiteral("%%"));
    QString out;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    // The value is then a string of the format, in which each backslash is written twice.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}
} // namespace

QString entryPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/zepaclip.desktop");
}

bool enabled() {
    return QFileInfo::exists(entryPath());
}

bool enable(const QString& program) {
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Zepa超级剪贴板\n"
                                         "Exec=%1 --hidden\n"
                                         "Icon=zepaclip\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(quoted(program));
    file.write(entry.toUtf8());
    return file.commit();
}

bool disable() {
    const QString path = entryPath();
    return !QFileInfo::exists(path) || QFile::remove(path);
}

QString programCommand(const QString& runningExecutable) {
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("zepaclip"));
    if (!onPath.isEmpty() &&
        QFileInfo(onPath).canonicalFilePath() == QFileInfo(runningExecutable).canonicalFilePath())
        return QStringLiteral("zepaclip");
    return runningExecutable;
}

} // namespace Autostart
