// SPDX-License-Identifier: GPL-3.0-or-later
// The settings reader: any file where the settings store lives (damaged by hand, by a crash, by
// another program) loads without harm, and a folder written into it reads back exactly while the
// other values stay as they were.
//
// Input: the file's bytes; its first line, as UTF-8, is also the value written.
#include "FuzzInput.h"
#include "settings/RunningSettings.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace {
std::unique_ptr<QTemporaryDir> folder; // removed at exit
QString iniPath;
RunningSettings running;

// A type whose decoding is seen: a serialized value naming it (seeds and dictionary hold one)
// that the store lets Qt decode breaks the check below, crash or not.
struct DecodeProbe {
    static inline int decoded = 0;
};
QDataStream& operator<<(QDataStream& out, const DecodeProbe&) {
    return out << qint32(1);
}
QDataStream& operator>>(QDataStream& in, DecodeProbe&) {
    qint32 ignored = 0;
    ++DecodeProbe::decoded;
    return in >> ignored;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    quietQt();
    new QCoreApplication(*argc, *argv);
    // Each write is synced to disk; on a memory file system that costs nothing.
    const bool shm = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    folder = shm ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/zepa-fuzz-XXXXXX"))
                 : std::make_unique<QTemporaryDir>();
    FUZZ_CHECK(folder->isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder->path());
    iniPath = folder->path() + QStringLiteral("/Zepa超级剪贴板.ini");
    running.appFolder = QStringLiteral("/opt/zepa");
    qRegisterMetaType<DecodeProbe>("DecodeProbe");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static long long run = 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(iniPath);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(bytes) == bytes.size());
    }
    // A time of its own for each file, or Qt would keep the last file it parsed when the size
    // and the second match.
    ++run;
    const timespec times[2] = {{946684800 + run, 0}, {946684800 + run, 0}};
    FUZZ_CHECK(utimensat(AT_FDCWD, QFile::encodeName(iniPath).constData(), times, 0) == 0);

    SettingsStore::loadSettings(running);
    const QString save =
        SettingsStore::read(QStringLiteral("Option"), QStringLiteral("AutoSave"), QStringLiteral("?"));
    bool ok = false;
    SettingsStore::toBoolean(save, &ok);
    FUZZ_CHECK(DecodeProbe::decoded == 0);

    // Any line but one naming a serialized value: a file that may hold one reads as defaults.
    const QString value = QString::fromUtf8(bytes.left(bytes.indexOf('\n')));
    const QString bare = QString(value).remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
    const bool folderLike =
        !bare.contains(QLatin1String("Variant(")) && !bare.contains(QLatin1String("DateTime("));
    if (folderLike && SettingsStore::write(QStringLiteral("Path"), QStringLiteral("txtPath"), value)) {
        FUZZ_CHECK(SettingsStore::read(QStringLiteral("Path"), QStringLiteral("txtPath"), QString()) ==
                   value);
        FUZZ_CHECK(SettingsStore::read(QStringLiteral("Path"), QStringLiteral("imgPath"),
                                       running.appFolder + QStringLiteral("/data/image")) == running.imgPath);
        FUZZ_CHECK(SettingsStore::read(QStringLiteral("Option"), QStringLiteral("AutoSave"),
                                       QStringLiteral("?")) == save);
    }
    FUZZ_CHECK(DecodeProbe::decoded == 0);
    return 0;
}
