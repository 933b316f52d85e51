// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/AppFolders.h"

#include "files/PrivateFolder.h"

#include "settings/RunningSettings.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace AppFolders {

// Portable needs both a readme.htm in the program folder and write access to that folder for the
// running user. Otherwise the installed layout holds, with the user's data below dataHome.
Layout decide(const QString& programFolder, const QString& dataHome, const QString& shareFolder) {
    const bool portable = QFileInfo::exists(programFolder + QStringLiteral("/readme.htm")) &&
                          ::access(QFile::encodeName(programFolder).constData(), W_OK) == 0;
    // Portable leaves shareFolder empty, which manualFolder and skinFile read as "use appFolder".
    if (portable) return {false, programFolder, QString()};
    // A read-only copy of a build folder has no share folder: its own manual and skin serve.
    const bool shared = QFileInfo::exists(shareFolder + QStringLiteral("/readme.htm"));
    // Example: programFolder /usr/bin, dataHome /home/u/.local/share and a share folder holding
    // readme.htm give appFolder /home/u/.local/share/zepaclip and that share folder. Without
    // readme.htm there, programFolder serves as the share folder.
    return {true, dataHome + QStringLiteral("/zepaclip"), shared ? shareFolder : programFolder};
}

QString dataHome() {
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative or empty value is ignored. cleanPath drops any trailing '/'.
    if (QDir::isAbsolutePath(env)) return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

// shareFromProgram is joined to programFolder and cleaned, so "../share/zepaclip" from /opt/z/bin
// becomes /opt/z/share/zepaclip.
Layout detect(const QString& programFolder, const QString& shareFromProgram) {
    return decide(programFolder, dataHome(),
                  QDir::cleanPath(programFolder + QLatin1Char('/') + shareFromProgram));
}

void use(const Layout& layout, RunningSettings& settings) {
    settings.appFolder = layout.appFolder;
    settings.shareFolder = layout.shareFolder;
    // A portable layout uses its folders as they are; nothing is created.
    if (!layout.installed) return;
    // The empty entry makes the application folder itself before its subfolders; a folder that
    // cannot be made is not reported here.
    for (const char* sub : {"", "/data/text", "/data/image/temp", "/data/other"})
        Files::makePrivateFolder(layout.appFolder + QLatin1String(sub));
}

QString manualFolder(const RunningSettings& settings) {
    const QString& share = settings.shareFolder;
    return share.isEmpty() ? settings.appFolder : share;
}

QString skinFile(const RunningSettings& settings) {
    const QString own = settings.appFolder + QStringLiteral("/skin.she");
    const QString& share = settings.shareFolder;
    // The user's own skin wins even when installed; portable always gets the own path, whether or
    // not it exists.
    if (share.isEmpty() || QFileInfo::exists(own)) return own;
    return share + QStringLiteral("/skin.she");
}

namespace {
// "图像NN.bmp", NN two ASCII digits: checked by hand, since a regular expression would load its
// library at every start for this alone.
bool isCacheName(const QString& name) {
    static const QString prefix = QStringLiteral("图像");
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // The name must be exactly the prefix, two digits and ".bmp", hence the length n + 6.
    const qsizetype n = prefix.size();
    return name.size() == n + 6 && name.startsWith(prefix) && digit(name[n]) && digit(name[n + 1]) &&
           QStringView(name).sliced(n + 2) == u".bmp";
}
} // namespace

int removeStaleCache(const RunningSettings& settings, const QString& temporaryPrefix) {
    QDir cache(settings.imageCacheFolder());
    int removed = 0;
    for (const QString& name : cache.entryList(QDir::Files | QDir::Hidden)) {
        // An empty temporaryPrefix is skipped, since every name starts with an empty text and
        // would match.
        const bool stale =
            isCacheName(name) || (!temporaryPrefix.isEmpty() && name.startsWith(temporaryPrefix));
        // A file that cannot be removed is left in place and not counted.
        if (stale && cache.remove(name)) ++removed;
    }
    return removed;
}

} // namespace AppFolders
