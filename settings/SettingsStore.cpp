// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsStore.h"

#include "settings/RunningSettings.h"

#include <QSettings>
#include <cmath>
#include <functional>

namespace {
// A fresh object per call: it follows QSettings::setPath (tests point the store elsewhere) and
// reports the status of this one access; QSettings caches the parsed file itself.
QSettings::Status withStore(const std::function<void(QSettings&)>& use) {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zepa超级剪贴板"));
    use(settings);
    return settings.status();
}

QString keyOf(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}
} // namespace

QString SettingsStore::read(const QString& section, const QString& key, const QString& defaultValue) {
    QString result = defaultValue;
    // A file with broken lines still yields the keys it could parse; only an unreadable file or
    // an absent key gives the default.
    withStore([&](QSettings& s) {
        const QVariant v = s.value(keyOf(section, key));
        if (!v.isValid()) return;
        switch (v.metaType().id()) {
        case QMetaType::QString:
            result = v.toString();
            break;
        case QMetaType::QStringList: // an unquoted value with commas, typed by hand
            result = v.toStringList().join(QLatin1Char(','));
            break;
        case QMetaType::QByteArray:
            result = QString::fromUtf8(v.toByteArray());
            break;
        default:
            if (v.canConvert<QString>()) result = v.toString();
        }
    });
    return result;
}

bool SettingsStore::write(const QString& section, const QString& key, const QString& value) {
    const QSettings::Status status = withStore([&](QSettings& s) {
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

void SettingsStore::loadSettings() {
    using namespace Module1;
    txtPath =
        read(QStringLiteral("Path"), QStringLiteral("txtPath"), appFolder + QStringLiteral("/data/text"));
    imgPath =
        read(QStringLiteral("Path"), QStringLiteral("imgPath"), appFolder + QStringLiteral("/data/image"));
    othPath =
        read(QStringLiteral("Path"), QStringLiteral("othPath"), appFolder + QStringLiteral("/data/other"));
    bool ok = false;
    const bool value =
        toBoolean(read(QStringLiteral("Option"), QStringLiteral("AutoSave"), QStringLiteral("False")), &ok);
    if (ok) autoSave = value;
}

void SettingsStore::saveOptions(bool archive, const QString& txt, const QString& img, const QString& oth) {
    using namespace Module1;
    if (archive) {
        write(QStringLiteral("Path"), QStringLiteral("txtPath"), txt);
        write(QStringLiteral("Path"), QStringLiteral("imgPath"), img);
        write(QStringLiteral("Path"), QStringLiteral("othPath"), oth);
        txtPath = txt;
        imgPath = img;
        othPath = oth;
    }
    write(QStringLiteral("Option"), QStringLiteral("AutoSave"),
          archive ? QStringLiteral("True") : QStringLiteral("False"));
    autoSave = archive;
}
