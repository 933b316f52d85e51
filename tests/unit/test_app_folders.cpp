// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSettings.h"
#include "files/PrivateFolder.h"
#include "settings/AppFolders.h"
#include "settings/RunningSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes an empty file, creating missing parent folders first; as ASSERT_TRUE sits in a void
// helper, a failed open only returns from the helper, and the calling test goes on.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Gives the permission bits masked with 07777, or 0 when stat fails, so a folder that was never
// made never matches an expected mode such as 0700.
mode_t modeOf(const QString& path) {
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// A prefix with bin/ and share/zepaclip/ as an install lays it out, and a home for the user.
class AppFoldersTest : public ::testing::Test {
protected:
    // Saves Running::appFolder so TearDown can hand the old value back through AppFolders::use.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        bin = root + QStringLiteral("/prefix/bin");
        share = root + QStringLiteral("/prefix/share/zepaclip");
        home = root + QStringLiteral("/home/.local/share");
        ASSERT_TRUE(QDir().mkpath(bin));
        savedAppFolder = Running::appFolder;
    }
    // Gives the owner write on bin again, since one test leaves it read-only and the temporary
    // folder's contents must still be removable.
    void TearDown() override {
        AppFolders::use({false, savedAppFolder, QString()}, testSettings());
        QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir tmp;
    QString root, bin, share, home, savedAppFolder;
};

// Both manuals exist, yet decide picks the portable layout because bin is writable, and using it
// makes nothing beside bin or under home.
TEST_F(AppFoldersTest, AWritableFolderWithTheManualRunsPortableAndEverythingStaysBesideIt) {
    touch(bin + QStringLiteral("/readme.htm"));
    touch(share + QStringLiteral("/readme.htm"));
    const AppFolders::Layout layout = AppFolders::decide(bin, home, share);
    EXPECT_FALSE(layout.installed);
    EXPECT_EQ(layout.appFolder, bin);

    AppFolders::use(layout, testSettings());
    EXPECT_EQ(Running::appFolder, bin);
    EXPECT_EQ(AppFolders::manualFolder(testSettings()), bin);
    EXPECT_EQ(AppFolders::skinFile(testSettings()), bin + QStringLiteral("/skin.she"));
    EXPECT_FALSE(QFileInfo::exists(bin + QStringLiteral("/data"))) << "a portable copy creates no folder";
    EXPECT_FALSE(QFileInfo::exists(home));
}

TEST_F(AppFoldersTest, AnInstalledBinaryKeepsDataUnderTheUsersDataFolderAndReadsTheInstalledFiles) {
    touch(share + QStringLiteral("/readme.htm"));
    // detect resolves ../share/zepaclip against bin, landing on prefix/share/zepaclip; with no
    // manual beside bin the layout is installed.
    const AppFolders::Layout layout = AppFolders::detect(bin, QStringLiteral("../share/zepaclip"));
    EXPECT_TRUE(layout.installed);
    EXPECT_EQ(layout.shareFolder, share);

    // XDG_DATA_HOME is set only around the second detect, whose app folder is then home plus
    // /zepaclip.
    qputenv("XDG_DATA_HOME", home.toUtf8());
    const AppFolders::Layout fromEnv = AppFolders::detect(bin, QStringLiteral("../share/zepaclip"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(fromEnv.appFolder, home + QStringLiteral("/zepaclip"));

    AppFolders::use(fromEnv, testSettings());
    EXPECT_EQ(Running::appFolder, home + QStringLiteral("/zepaclip"));
    EXPECT_EQ(Running::imageCacheFolder(), home + QStringLiteral("/zepaclip/data/image/temp/"));
    EXPECT_EQ(AppFolders::manualFolder(testSettings()), share);
    EXPECT_EQ(AppFolders::skinFile(testSettings()), share + QStringLiteral("/skin.she"));
    // A skin of the user's own in the application folder wins over the installed one.
    touch(home + QStringLiteral("/zepaclip/skin.she"));
    // skinFile looks in the app folder first and falls back to the share folder when no skin.she
    // is there.
    EXPECT_EQ(AppFolders::skinFile(testSettings()), home + QStringLiteral("/zepaclip/skin.she"));
}

TEST_F(AppFoldersTest, AReadOnlyFolderWithTheManualIsTreatedAsInstalled) {
    // Root ignores the missing write bit, so bin would still count as writable and the layout
    // would stay portable.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    touch(bin + QStringLiteral("/readme.htm"));
    ASSERT_TRUE(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));
    const AppFolders::Layout layout = AppFolders::decide(bin, home, share);
    EXPECT_TRUE(layout.installed);
    EXPECT_EQ(layout.appFolder, home + QStringLiteral("/zepaclip"));
    // No installed share folder: the copy's own manual serves.
    EXPECT_EQ(layout.shareFolder, bin);
}

// Unset, empty and relative values fall back to $HOME/.local/share; an absolute one is used
// without its trailing slash.
TEST_F(AppFoldersTest, TheDataHomeIsAnAbsoluteXdgDataHomeElseBelowHome) {
    // A null array means unset and an empty one means set to nothing, so the end of the test can
    // restore either state.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    const QString fallback = QDir::homePath() + QStringLiteral("/.local/share");
    const struct {
        const char* value; // null: unset
        QString expected;
    } cases[] = {
        {nullptr, fallback},
        {"", fallback},
        {"relative/data", fallback}, // not a path the user can have meant
        {"/srv/me/data/", QStringLiteral("/srv/me/data")},
    };
    for (const auto& c : cases) {
        if (c.value)
            qputenv("XDG_DATA_HOME", c.value);
        else
            qunsetenv("XDG_DATA_HOME");
        EXPECT_EQ(AppFolders::dataHome(), c.expected) << (c.value ? c.value : "(unset)");
    }
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}

// The masks cover none, the usual one and one that removes the owner's write and search bits, so
// 0700 on every folder cannot come from the umask.
TEST_F(AppFoldersTest, InstalledDataFoldersAreCreatedPrivateWhateverTheUmask) {
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(0277)}) {
        const QString dataHome = root + QStringLiteral("/umask%1/.local/share").arg(mask, 0, 8);
        // umask is process-wide, so the old mask is restored right after use, before the checks.
        const mode_t old = ::umask(mask);
        AppFolders::use({true, dataHome + QStringLiteral("/zepaclip"), share}, testSettings());
        ::umask(old);
        for (const char* sub :
             {"/.local", "/.local/share", "/.local/share/zepaclip", "/.local/share/zepaclip/data",
              "/.local/share/zepaclip/data/text", "/.local/share/zepaclip/data/image",
              "/.local/share/zepaclip/data/image/temp", "/.local/share/zepaclip/data/other"}) {
            const QString path = root + QStringLiteral("/umask%1").arg(mask, 0, 8) + QLatin1String(sub);
            EXPECT_EQ(modeOf(path), mode_t(0700))
                << "umask " << std::oct << mask << ": " << path.toStdString();
        }
    }
}

// An existing folder makes makePrivateFolder return true and keeps its 0750.
TEST_F(AppFoldersTest, AnExistingFolderKeepsItsMode) {
    const QString app = home + QStringLiteral("/zepaclip");
    ASSERT_TRUE(QDir().mkpath(app));
    ASSERT_EQ(::chmod(QFile::encodeName(app).constData(), 0750), 0);
    EXPECT_TRUE(Files::makePrivateFolder(app));
    EXPECT_EQ(modeOf(app), mode_t(0750)) << "a folder the user set up stays as the user made it";
}

TEST_F(AppFoldersTest, AFolderThatCannotBeMadeIsReported) {
    touch(root + QStringLiteral("/file"));
    EXPECT_FALSE(Files::makePrivateFolder(root + QStringLiteral("/file/data")));
}

// Only 图像 plus exactly two ASCII digits plus lower-case .bmp, or names with the given prefix, are
// removed; the kept names miss that by digit count, a suffix, letters, case, non-ASCII digits or a
// leading character.
TEST_F(AppFoldersTest, CacheFilesLeftByAKilledCopyAreRemovedAndNothingElse) {
    AppFolders::use({false, root + QStringLiteral("/app"), QString()}, testSettings());
    const QString cache = Running::imageCacheFolder();
    const QStringList stale = {QStringLiteral("图像00.bmp"), QStringLiteral("图像42.bmp"),
                               QStringLiteral("图像99.bmp"), QStringLiteral(".tmp-a1B2c3")};
    const QStringList kept = {
        QStringLiteral("图像7.bmp"),  QStringLiteral("图像100.bmp"), QStringLiteral("图像00.bmp.bak"),
        QStringLiteral("notes.txt"),  QStringLiteral("图像ab.bmp"),  QStringLiteral(".hidden"),
        QStringLiteral("图像01.BMP"), QStringLiteral("图像٠١.bmp"),  QStringLiteral("x图像01.bmp")};
    for (const QString& name : stale + kept)
        touch(cache + name);
    // The same pattern one level up, in data/image, must survive, as only the cache folder is
    // scanned.
    touch(root + QStringLiteral("/app/data/image/图像01.bmp")); // an archive folder is not the cache

    // Four are removed, the three two-digit names and the .tmp- file; a second run returns 0.
    EXPECT_EQ(AppFolders::removeStaleCache(testSettings(), QStringLiteral(".tmp-")), 4);
    // Hidden makes .hidden listed; both lists are sorted since listing order is not what is
    // checked.
    QStringList left = QDir(cache).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/app/data/image/图像01.bmp")));
    EXPECT_EQ(AppFolders::removeStaleCache(testSettings(), QStringLiteral(".tmp-")), 0);
}

} // namespace
