// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsStore.h"

#include "settings/RunningSettings.h"
#include "settings/SerializedValues.h"

#include <QFile>
#include <QSettings>
#include <cmath>
#include <functional>

namespace {
// A fresh object per call: it follows QSettings::setPath (tests point the store elsewhere) and
// reports the status of this one access; QSettings caches the parsed file itself. Named by its
// file, it reads that file only (no system-wide one beside it, which nothing here checks).
QSettings::Status withStore(const QString& path, const std::function<void(QSettings&)>& use) {
    QSettings settings(path, QSettings::IniFormat);
    // Parse every section first: Qt looks a key up in the one section whose name sorts just
    // before it, so a section such as "[Option/<x]" hid [Option]'s keys until something (a
    // write) made Qt parse them all, and a value read differently before and after a save.
    settings.allKeys();
    use(settings);
    return settings.status();
}

QString keyOf(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}

QString storePath() {
    // A QSettings object opens and reads its files as it is made (it decodes a section's values
    // once one of them is asked for). The folder comes from one whose file cannot exist (a name under our own
    // file), so that storeIsSafe is the first to read ours, and the object that then reads it names that file
    // alone, not the system-wide one beside it, which nothing here checks.
    const QString name = QStringLiteral("Zepa超级剪贴板.ini");
    const QString probe =
        QSettings(QSettings::IniFormat, QSettings::UserScope, name + QLatin1Char('/')).fileName();
    return probe.left(probe.lastIndexOf(QLatin1Char('/')));
}

bool storeIsSafe(const QString& path) {
    QFile f(path);
    // Absent or unreadable: QSettings finds nothing to decode either.
    // Unbuffered: read at once into a buffer of the file's size.
    return !f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !maySerialize(f.readAll());
}

// The stored text when the key exists (also when it is empty), else defaultValue.
QString valueOf(QSettings& s, const QString& section, const QString& key, const QString& defaultValue) {
    const QVariant v = s.value(keyOf(section, key));
    if (!v.isValid()) return defaultValue;
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QStringList: // an unquoted value with commas, typed by hand
        return v.toStringList().join(QLatin1Char(','));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.canConvert<QString>() ? v.toString() : defaultValue;
    }
}
} // namespace

QString SettingsStore::read(const QString& section, const QString& key, const QString& defaultValue) {
    QString result = defaultValue;
    const QString path = storePath();
    if (!storeIsSafe(path)) return result;
    // A file with broken lines still yields the keys it could parse; only an unreadable file, one
    // that may hold serialized values, or an absent key gives the default.
    withStore(path, [&](QSettings& s) { result = valueOf(s, section, key, defaultValue); });
    return result;
}

bool SettingsStore::write(const QString& section, const QString& key, const QString& value) {
    // Storing over a file that may hold serialized values would have QSettings read it first. It
    // gave only defaults, and those are what the program runs with: it is set aside, kept for
    // whoever wants to look at it, and a new file takes its place.
    const QString path = storePath();
    if (!storeIsSafe(path)) {
        const QString aside = path + QStringLiteral(".damaged");
        QFile::remove(aside);
        if (!QFile::rename(path, aside)) return false;
    }
    const QSettings::Status status = withStore(path, [&](QSettings& s) {
        s.setValue(keyOf(section, key), value);
        s.sync();
    });
    return status == QSettings::NoError;
}

bool SettingsStore::toBoolean(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    *ok = true;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool isNumber = false;
    const double number = t.toDouble(&isNumber);
    // "inf" and "nan" parse as numbers here but are no numbers a user would store.
    if (isNumber && std::isfinite(number)) return number != 0.0;
    *ok = false;
    return false;
}

void SettingsStore::loadSettings(RunningSettings& settings) {
    const QString& appFolder = settings.appFolder;
    QString txt = appFolder + QStringLiteral("/data/text");
    QString img = appFolder + QStringLiteral("/data/image");
    QString oth = appFolder + QStringLiteral("/data/other");
    QString save = QStringLiteral("False");
    // All four from one version of the file, checked once.
    const QString path = storePath();
    if (storeIsSafe(path))
        withStore(path, [&](QSettings& s) {
            const QString folders = QStringLiteral("Path");
            txt = valueOf(s, folders, QStringLiteral("txtPath"), txt);
            img = valueOf(s, folders, QStringLiteral("imgPath"), img);
            oth = valueOf(s, folders, QStringLiteral("othPath"), oth);
            save = valueOf(s, QStringLiteral("Option"), QStringLiteral("AutoSave"), save);
        });
    settings.txtPath = txt;
    settings.imgPath = img;
    settings.othPath = oth;
    bool ok = false;
    const bool value = toBoolean(save, &ok);
    if (ok) settings.autoSave = value;
}

void SettingsStore::saveOptions(RunningSettings& settings, bool archive, const QString& txt,
                                const QString& img, const QString& oth) {
    if (archive) {
        write(QStringLiteral("Path"), QStringLiteral("txtPath"), txt);
        write(QStringLiteral("Path"), QStringLiteral("imgPath"), img);
        write(QStringLiteral("Path"), QStringLiteral("othPath"), oth);
        settings.txtPath = txt;
        settings.imgPath = img;
        settings.othPath = oth;
    }
    write(QStringLiteral("Option"), QStringLiteral("AutoSave"),
          archive ? QStringLiteral("True") : QStringLiteral("False"));
    settings.autoSave = archive;
}
