#include "settings/SettingsStore.h"

#include "settings/RunningSettings.h"

#include <QSettings>

namespace {
QSettings& store() {
    static QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zepa超级剪贴板"));
    return settings;
}
QString keyOf(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}
} // namespace

QString SettingsStore::read(const QString& section, const QString& key, const QString& defaultValue) {
    QSettings& s = store();
    const QVariant v = s.value(keyOf(section, key));
    if (!v.isValid()) return defaultValue;
    // A key written twice with a list value comes back as a list; take it as text.
    if (v.metaType().id() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

void SettingsStore::write(const QString& section, const QString& key, const QString& value) {
    QSettings& s = store();
    s.setValue(keyOf(section, key), value);
    s.sync();
}

bool SettingsStore::toBoolean(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    *ok = true;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool isNumber = false;
    const double number = t.toDouble(&isNumber);
    if (isNumber) return number != 0.0;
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
