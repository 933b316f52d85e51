// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsStore.h"

#include "settings/RunningSettings.h"

#include <QFile>
#include <QSettings>
#include <cmath>
#include <cstdint>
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

// QSettings decodes "@Variant(…)" and "@DateTime(…)" values with QDataStream, every one in the
// file as soon as it reads the file: a forged length has it reserve gigabytes, a forged type
// number makes it build any type. This program never writes such a value; a file that may hold
// one is not handed to QSettings. What may: the names in the file as Qt reads its values, escapes
// resolved (an escaped letter taken as itself), quotes dropped and continued lines joined.
bool maySerialize(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) continue;
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            plain += c;
            continue;
        }
        const char16_t e = text[++i].unicode();
        const bool hex = e == u'x' || e == u'X';
        if (hex || (e >= u'0' && e <= u'7')) {
            const int base = hex ? 16 : 8;
            std::uint32_t value = hex ? 0 : e - u'0';
            int digits = hex ? 0 : 1;
            while (i + 1 < text.size()) {
                bool ok = false;
                const int digit = QString(text[i + 1]).toInt(&ok, base);
                if (!ok) break;
                // Qt keeps the low 16 bits of a long escape, as QChar does.
                value = (value * std::uint32_t(base) + std::uint32_t(digit)) & 0xffff;
                ++digits;
                ++i;
            }
            // A \x with no digit after it stands for nothing at all ("@\xVariant(" is read as
            // "@Variant(").
            if (digits > 0) plain += QChar(char16_t(value));
        } else if (e == u'\r' || e == u'\n') { // a continued line
            if (e == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        } else {
            plain += QChar(e);
        }
    }
    // Qt decodes only a value or list element that starts with the name; one that starts "@@" is
    // taken as text (that is how a folder typed with a leading @ is stored).
    for (const QLatin1String name : {QLatin1String("@Variant("), QLatin1String("@DateTime(")}) {
        for (qsizetype at = plain.indexOf(name); at >= 0; at = plain.indexOf(name, at + 1)) {
            qsizetype before = at - 1;
            while (before >= 0 && (plain[before] == QLatin1Char(' ') || plain[before] == QLatin1Char('\t')))
                --before;
            if (before < 0) return true;
            const QChar c = plain[before];
            if (c == QLatin1Char('=') || c == QLatin1Char(',') || c == QLatin1Char('\n') ||
                c == QLatin1Char('\r'))
                return true;
        }
    }
    return false;
}

QString storePath() {
    // Naming the file does not read it.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zepa超级剪贴板")).fileName();
}

bool storeIsSafe(const QString& path) {
    QFile f(path);
    // Absent or unreadable: QSettings finds nothing to decode either.
    return !f.open(QIODevice::ReadOnly) || !maySerialize(f.readAll());
}
} // namespace

QString SettingsStore::read(const QString& section, const QString& key, const QString& defaultValue) {
    QString result = defaultValue;
    if (!storeIsSafe(storePath())) return result;
    // A file with broken lines still yields the keys it could parse; only an unreadable file, one
    // that may hold serialized values, or an absent key gives the default.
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
    // Storing over a file that may hold serialized values would have QSettings read it first. It
    // gave only defaults, and those are what the program runs with: it is set aside, kept for
    // whoever wants to look at it, and a new file takes its place.
    const QString path = storePath();
    if (!storeIsSafe(path)) {
        const QString aside = path + QStringLiteral(".damaged");
        QFile::remove(aside);
        if (!QFile::rename(path, aside)) return false;
    }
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

void SettingsStore::loadSettings(RunningSettings& settings) {
    const QString& appFolder = settings.appFolder;
    settings.txtPath =
        read(QStringLiteral("Path"), QStringLiteral("txtPath"), appFolder + QStringLiteral("/data/text"));
    settings.imgPath =
        read(QStringLiteral("Path"), QStringLiteral("imgPath"), appFolder + QStringLiteral("/data/image"));
    settings.othPath =
        read(QStringLiteral("Path"), QStringLiteral("othPath"), appFolder + QStringLiteral("/data/other"));
    bool ok = false;
    const bool value =
        toBoolean(read(QStringLiteral("Option"), QStringLiteral("AutoSave"), QStringLiteral("False")), &ok);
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
