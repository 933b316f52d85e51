// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtWarnings.h"
#include "TestSettings.h"
#include "settings/RunningSettings.h"
#include "settings/SettingsStore.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test gets its own settings folder and a fixed application folder.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        Running::appFolder = QStringLiteral("/opt/zepa");
        Running::txtPath.clear();
        Running::imgPath.clear();
        Running::othPath.clear();
        Running::autoSave = false;
    }
    QString iniPath() const { return dir.path() + QStringLiteral("/Zepa超级剪贴板.ini"); }
    void writeIni(const QByteArray& bytes) {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readIni() const {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(SettingsTest, FirstRunLoadsDefaultsUnderTheApplicationFolder) {
    SettingsStore::loadSettings(testSettings());
    EXPECT_EQ(Running::txtPath, QStringLiteral("/opt/zepa/data/text"));
    EXPECT_EQ(Running::imgPath, QStringLiteral("/opt/zepa/data/image"));
    EXPECT_EQ(Running::othPath, QStringLiteral("/opt/zepa/data/other"));
    EXPECT_FALSE(Running::autoSave);
    EXPECT_FALSE(QFile::exists(iniPath())) << "loading must not create the store";
}

TEST_F(SettingsTest, StoredValuesWinAndAnEmptyValueStaysEmpty) {
    writeIni("[Path]\ntxtPath=/srv/texts\nimgPath=\n[Option]\nAutoSave=True\n");
    SettingsStore::loadSettings(testSettings());
    EXPECT_EQ(Running::txtPath, QStringLiteral("/srv/texts"));
    EXPECT_EQ(Running::imgPath, QString()) << "present but empty must not fall back to the default";
    EXPECT_EQ(Running::othPath, QStringLiteral("/opt/zepa/data/other")) << "absent key gives the default";
    EXPECT_TRUE(Running::autoSave);
}

// Found by fuzzing: a section named like a key below [Option] hid [Option]'s own keys from Qt's
// lookup until a save had Qt parse every section, so AutoSave read off, then on after any save.
TEST_F(SettingsTest, ASectionNamedBelowAnotherHidesNoneOfItsKeys) {
    writeIni("[Option/<x]\nk=1\n[Option]\nAutoSave=True\n[Path]\ntxtPath=/srv/texts\n");
    SettingsStore::loadSettings(testSettings());
    EXPECT_TRUE(Running::autoSave);
    EXPECT_EQ(SettingsStore::read(QStringLiteral("Option"), QStringLiteral("AutoSave"), QStringLiteral("?")),
              QStringLiteral("True"));
    ASSERT_TRUE(
        SettingsStore::write(QStringLiteral("Path"), QStringLiteral("imgPath"), QStringLiteral("/i")));
    EXPECT_EQ(SettingsStore::read(QStringLiteral("Option"), QStringLiteral("AutoSave"), QStringLiteral("?")),
              QStringLiteral("True"));
}

TEST_F(SettingsTest, AutoSaveConversionTable) {
    const struct {
        const char* stored;
        bool ok;
        bool value;
    } cases[] = {
        {"True", true, true},    {"False", true, false}, {"true", true, true},   {"FALSE", true, false},
        {"tRuE", true, true},    {"-1", true, true},     {"2.5", true, true},    {"0", true, false},
        {"0.0", true, false},    {"1e3", true, true},    {" True ", true, true}, {"yes", false, false},
        {"", false, false},      {"inf", false, false},  {"nan", false, false},  {"1,5", false, false},
        {"Truex", false, false},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        const bool value = SettingsStore::toBoolean(QString::fromUtf8(c.stored), &ok);
        EXPECT_EQ(ok, c.ok) << c.stored;
        if (ok) {
            EXPECT_EQ(value, c.value) << c.stored;
        }
    }
}

TEST_F(SettingsTest, AutoSaveThatIsNoBooleanKeepsTheInitialFalseEvenAfterAnEarlierTrue) {
    writeIni("[Option]\nAutoSave=maybe\n");
    SettingsStore::loadSettings(testSettings());
    EXPECT_FALSE(Running::autoSave);

    // The failed conversion leaves the running value alone rather than forcing False.
    Running::autoSave = true;
    SettingsStore::loadSettings(testSettings());
    EXPECT_TRUE(Running::autoSave);
}

TEST_F(SettingsTest, AwkwardPathsSurviveWriteAndReadBack) {
    const QString paths[] = {
        QStringLiteral("/home/user/My Clips"),
        QStringLiteral("/tmp/\"quoted\" and 'single'"),
        QStringLiteral("/tmp/two\nlines\r\nand\ttab"),
        QStringLiteral("/数据/文本 资料"),
        QStringLiteral("/tmp/a,b;c=d#e[f]\\g%h"),
        QStringLiteral("  leading and trailing  "),
        QStringLiteral("@Invalid()"),
        QString(),
    };
    for (const QString& p : paths) {
        ASSERT_TRUE(SettingsStore::write(QStringLiteral("Path"), QStringLiteral("txtPath"), p));
        EXPECT_EQ(
            SettingsStore::read(QStringLiteral("Path"), QStringLiteral("txtPath"), QStringLiteral("dflt")),
            p);
    }
}

TEST_F(SettingsTest, SaveOptionsArchiveWritesEverythingOverwriteOnlyThePolicy) {
    SettingsStore::saveOptions(testSettings(), true, QStringLiteral("/t"), QStringLiteral("/i"),
                               QStringLiteral("/o"));
    EXPECT_EQ(Running::imgPath, QStringLiteral("/i"));
    EXPECT_TRUE(Running::autoSave);

    SettingsStore::saveOptions(testSettings(), false, QStringLiteral("/x"), QStringLiteral("/y"),
                               QStringLiteral("/z"));
    EXPECT_FALSE(Running::autoSave);
    EXPECT_EQ(Running::imgPath, QStringLiteral("/i")) << "overwrite leaves the running paths";

    Running::txtPath.clear();
    SettingsStore::loadSettings(testSettings());
    EXPECT_EQ(Running::txtPath, QStringLiteral("/t"));
    EXPECT_EQ(Running::imgPath, QStringLiteral("/i"));
    EXPECT_EQ(Running::othPath, QStringLiteral("/o"));
    EXPECT_FALSE(Running::autoSave);
    EXPECT_TRUE(readIni().contains("AutoSave=False"));
}

// Files that must never stop the program: whatever can be read is used, the rest is default.
TEST_F(SettingsTest, DamagedFilesLoadWithoutCrashing) {
    QByteArray junk(1024 * 1024, '\0');
    quint32 seed = 12345;
    for (char& c : junk) {
        seed = seed * 1103515245u + 12345u; // any fixed byte soup will do
        c = static_cast<char>(seed >> 24);
    }
    const struct {
        const char* name;
        QByteArray bytes;
        const char* txtPath; // expected
    } cases[] = {
        {"garbage lines", "%%%\n=\n[[[\n]]]\nno equals sign\n[Path]\ntxtPath=/ok\n", "/ok"},
        {"duplicate keys", "[Path]\ntxtPath=/first\ntxtPath=/second\n", nullptr},
        {"missing section", "txtPath=/nosection\nAutoSave=True\n", "/opt/zepa/data/text"},
        {"non-UTF-8 bytes", "[Path]\ntxtPath=/caf\xe9\xff\xfe\n", nullptr},
        {"1 MB of junk", junk, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir own;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, own.path());
        QFile f(own.path() + QStringLiteral("/Zepa超级剪贴板.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        Running::txtPath.clear();
        Running::autoSave = false;
        SettingsStore::loadSettings(testSettings());
        if (c.txtPath) {
            EXPECT_EQ(Running::txtPath, QString::fromUtf8(c.txtPath));
        } else {
            EXPECT_FALSE(Running::txtPath.isNull());
        }
        EXPECT_EQ(Running::imgPath, QStringLiteral("/opt/zepa/data/image"));
        EXPECT_FALSE(Running::autoSave);

        // The Options dialog can still store over a damaged file.
        SettingsStore::saveOptions(testSettings(), true, QStringLiteral("/t 新"), QStringLiteral("/i"),
                                   QStringLiteral("/o"));
        Running::txtPath.clear();
        Running::autoSave = false;
        SettingsStore::loadSettings(testSettings());
        EXPECT_EQ(Running::txtPath, QStringLiteral("/t 新"));
        EXPECT_TRUE(Running::autoSave);
    }
}

// Whether Qt itself, reading these bytes as a settings file, turns any value into something other
// than text: what the store's check must foresee.
bool qtDecodesAny(const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/probe.ini");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
    f.close();
    QSettings settings(file, QSettings::IniFormat);
    for (const QString& key : settings.allKeys()) {
        const QVariant v = settings.value(key);
        if (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QStringList) continue;
        if (v.metaType().id() != QMetaType::QVariantList) return true;
        for (const QVariant& item : v.toList())
            if (item.metaType().id() != QMetaType::QString) return true;
    }
    return false;
}

// Found by fuzzing: Qt decodes a serialized value with the length it names, and reserved 34 GB for
// this one at start. Such files read as defaults, whatever else they hold, and are set aside on
// the next store; plain files with escapes that stand for themselves are read as before.
TEST_F(SettingsTest, SerializedValuesAreNeverDecoded) {
    const struct {
        const char* what;
        QByteArray bytes;
        bool safe;
        bool askQt = true; // false where Qt, decoding it, would reserve gigabytes
    } cases[] = {
        {"a forged variant",
         "[Path]\ntxtPath=/kept\nimgPath=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x7)\n[Option]\nAutoSave=True\n",
         false},
        {"found by fuzzing",
         QByteArray::fromHex("5b5061742f74000000000a5b506174685d0a747874506174683d4056617269616e74285c305c"
                             "305c305c78376600305c305c315c7837290a696d5d0a74787450680a74787450616174683d40"
                             "56617269616e74285c305c305c305c7498c29ed39d017837665c305c305c315c7837290a696d"
                             "6964a4c128290a3b636f683d22615c78346d5d0a747874506174683d4056617269616e74285c"
                             "305c305c"),
         false, false},
        {"a date", "[Path]\ntxtPath=/kept\n[Option]\nAutoSave=@DateTime(\\0\\0)\n", false},
        {"spelt with an escape", "[Path]\ntxtPath=/kept\nimgPath=\\x40Var\\x69\\x61nt(\\0)\n", false},
        {"escapes that stand for themselves", "[Path]\ntxtPath=/kept\nimgPath=C:\\\\x86\\ttab\n", true},
        {"spelt across quotes and a continued line", "[Path]\ntxtPath=/kept\nimgPath=@Var\"i\\\nant\"(\\0)\n",
         false},
        {"a long escape, cut as Qt cuts it", "[Path]\ntxtPath=/kept\nimgPath=\\777777777777\\x10040x\n",
         true},
        {"a long escape that ends as @", "[Path]\ntxtPath=/kept\nimgPath=\\x10040Variant(\\0)\n", false},
        {"a hex escape without digits, which stands for nothing",
         "[Path]\ntxtPath=/kept\nimgPath=@\\xVariant(\\7f\\0)\n", false},
        {"a folder typed with a leading @, stored as @@",
         "[Path]\ntxtPath=/kept\nimgPath=@@Variant(x) and @@@at\n", true},
        {"control characters stored as escapes", "[Path]\ntxtPath=/kept\nimgPath=a\\x1\\0b\\x7f\n", true},
        {"an escaped character, which Qt drops", "[Path]\ntxtPath=/kept\nimgPath=\\@@Variant(\\0)\n", false},
        // Found by fuzzing: Qt writes a value with a leading blank in quotes, and reads it as text.
        {"a quoted blank before the name", "[Path]\ntxtPath=/kept\nimgPath=\" @Variant(A\"\n", true},
        // A quote in a key counts too: it hides the '=', and the line runs on to the end of the file.
        {"a quote in the key, then an unquoted blank", "[Path]\ntxtPath=/kept\nim\"g= @Variant(\\0)\n", true},
        {"escaped blanks and line breaks are text",
         "[Path]\ntxtPath=/kept\nimgPath=n@v\\n@Variant(A\\t@Variant(A\n", true},
        {"the name after '=' inside quotes", "[Path]\ntxtPath=/kept\nimgPath=\"x=@Variant(A\"\n", true},
        {"a quote left open on the line before, which takes the next line into its value",
         "[Path]\ntxtPath=/kept\nimgPath=\"x\nothPath= @Variant(\\0)\n", true},
        {"an empty quote, then the name", "[Path]\ntxtPath=/kept\nimgPath=\"\" @Variant(\\0)\n", false},
        {"a list item", "[Path]\ntxtPath=/kept\nimgPath=a, @Variant(\\0) ,b\n", false},
        {"a ';' ends the line, what follows is a comment",
         "[Path]\ntxtPath=/kept\nimgPath=a;b=@Variant(\\0)\n", true},
        {"a name that does not end with ')'", "[Path]\ntxtPath=/kept\nimgPath=@Variant(\\0)x\n", true},
        {"a byte order mark before the name", "[Path]\ntxtPath=/kept\nimgPath=\xef\xbb\xbf@Variant(\\0)\n",
         false},
        // Found by fuzzing: Qt wrote a key ending in '/' as '\', and its '=' then counts as escaped;
        // the quoted rest holds no key either, and Qt reads nothing from the line.
        {"an escaped '=' in a key, then a quoted value",
         "[Path]\ntxtPath=/kept\nk%00\\=\"@String(x)th=@Variant(\\0)\"\n", true},
    };
    // Qt complains of the types the forged values name when it decodes them.
    QtWarnings::expect(QStringLiteral("QVariant::load: unknown user type"));
    QtWarnings::expect(QStringLiteral("Trying to construct an instance of an invalid type"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table says what Qt itself does with each file.
        if (c.askQt) {
            EXPECT_EQ(qtDecodesAny(c.bytes), !c.safe);
        }
        writeIni(c.bytes);
        QFile::remove(iniPath() + ".damaged");
        Running::txtPath.clear();
        Running::autoSave = false;
        SettingsStore::loadSettings(testSettings());
        EXPECT_EQ(Running::txtPath, c.safe ? QStringLiteral("/kept") : QStringLiteral("/opt/zepa/data/text"));
        EXPECT_FALSE(Running::autoSave);
        if (c.safe) continue;
        EXPECT_EQ(Running::imgPath, QStringLiteral("/opt/zepa/data/image"));
        SettingsStore::saveOptions(testSettings(), false, QString(), QString(), QString());
        EXPECT_EQ(QFile(iniPath() + ".damaged").size(), c.bytes.size()) << "set aside whole";
        EXPECT_EQ(readIni(), QByteArray("[Option]\nAutoSave=False\n"));
    }
}

// A type whose decoding is seen: Qt builds any registered type a serialized value names.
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

// Qt reads a settings file as soon as an object for it is made, and decodes a value when it is
// asked for: not one value of a file that may serialize is decoded, whichever of the store's
// functions comes first.
TEST_F(SettingsTest, AFileIsCheckedBeforeQtReadsAnyOfIt) {
    qRegisterMetaType<DecodeProbe>("DecodeProbe");
    QByteArray serialized;
    {
        QTemporaryDir other;
        const QString file = other.path() + QStringLiteral("/other.ini");
        {
            QSettings writer(file, QSettings::IniFormat);
            writer.setValue(QStringLiteral("Path/imgPath"), QVariant::fromValue(DecodeProbe()));
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        serialized = f.readAll();
        ASSERT_TRUE(serialized.contains("@Variant(")) << serialized.constData();
        // The probe works: Qt decodes it when it reads the file (a file it has not cached).
        const QString copy = other.path() + QStringLiteral("/copy.ini");
        ASSERT_TRUE(QFile::copy(file, copy));
        DecodeProbe::decoded = 0;
        EXPECT_TRUE(QSettings(copy, QSettings::IniFormat).value(QStringLiteral("Path/imgPath")).isValid());
        ASSERT_GT(DecodeProbe::decoded, 0);
    }
    const std::function<void()> uses[] = {
        [] { SettingsStore::read(QStringLiteral("Path"), QStringLiteral("txtPath"), QString()); },
        [] { SettingsStore::loadSettings(testSettings()); },
        [] {
            SettingsStore::write(QStringLiteral("Path"), QStringLiteral("txtPath"), QStringLiteral("/new"));
        },
    };
    // As Qt writes it, and with an escaped character Qt drops before it.
    for (const QByteArray& file : {serialized, QByteArray(serialized).replace("=@Variant(", "=\\@@Variant(")})
        for (const auto& use : uses) {
            writeIni(file + "[Option]\nAutoSave=True\n");
            DecodeProbe::decoded = 0;
            use();
            EXPECT_EQ(DecodeProbe::decoded, 0) << file.constData();
        }
}

TEST_F(SettingsTest, AStoreThatCannotBeReadOrWrittenIsSkipped) {
    // A folder where the file should be: neither readable nor writable, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    Running::txtPath = QStringLiteral("unchanged");
    SettingsStore::loadSettings(testSettings());
    EXPECT_EQ(Running::txtPath, QStringLiteral("/opt/zepa/data/text"));

    EXPECT_FALSE(
        SettingsStore::write(QStringLiteral("Path"), QStringLiteral("txtPath"), QStringLiteral("/x")));
    SettingsStore::saveOptions(testSettings(), true, QStringLiteral("/t"), QStringLiteral("/i"),
                               QStringLiteral("/o"));
    EXPECT_EQ(Running::txtPath, QStringLiteral("/t")) << "the running values change even when storing fails";
    EXPECT_TRUE(Running::autoSave);
    EXPECT_TRUE(QFileInfo(iniPath()).isDir());
}

} // namespace
