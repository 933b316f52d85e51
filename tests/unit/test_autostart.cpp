// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/Autostart.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points XDG_CONFIG_HOME at a temporary folder for each test, so entryPath and the entry written
// stay inside it; TearDown puts the saved value back.
class AutostartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", tmp.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved); }
    // Reads the entry file as UTF-8, or gives an empty string when it cannot be opened.
    static QString entry() {
        QFile f(Autostart::entryPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir tmp;
    QByteArray saved;
};

TEST_F(AutostartTest, TheEntryIsWrittenUnderTheConfigFolderAndRemovedAgain) {
    EXPECT_EQ(Autostart::entryPath(), tmp.path() + QStringLiteral("/autostart/zepaclip.desktop"));
    EXPECT_FALSE(Autostart::enabled());
    ASSERT_TRUE(Autostart::enable(QStringLiteral("zepaclip")));
    EXPECT_TRUE(Autostart::enabled());
    // The Exec line ends in --hidden and is matched with its surrounding newlines, so it must be a
    // whole line.
    EXPECT_TRUE(entry().contains(QStringLiteral("\nExec=zepaclip --hidden\n")));
    EXPECT_TRUE(entry().startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(Autostart::disable());
    EXPECT_FALSE(Autostart::enabled());
    EXPECT_TRUE(Autostart::disable()); // nothing to remove is no failure
}

// A space gets the path double-quoted; a $ inside quotes is written with two backslashes before it
// (the C literal's four backslashes are two in the file); a % is doubled with no quotes.
TEST_F(AutostartTest, AProgramPathIsQuotedAsTheDesktopEntryFormatAsks) {
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/opt/zepa/zepaclip", "Exec=/opt/zepa/zepaclip --hidden"},
        {"/home/u/my apps/zepaclip", "Exec=\"/home/u/my apps/zepaclip\" --hidden"},
        {"/home/u/a$b/zepaclip", "Exec=\"/home/u/a\\\\$b/zepaclip\" --hidden"},
        {"/home/u/100%/zepaclip", "Exec=/home/u/100%%/zepaclip --hidden"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Autostart::enable(QString::fromUtf8(c.program)));
        EXPECT_TRUE(entry().contains(QLatin1Char('\n') + QString::fromUtf8(c.exec) + QLatin1Char('\n')))
            << c.program << "\n"
            << entry().toStdString();
    }
}

TEST_F(AutostartTest, AFolderThatCannotBeMadeIsAFailureNotACrash) {
    // A plain file named autostart blocks the folder, so enable returns false and nothing counts
    // as enabled.
    QFile blocker(tmp.path() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_FALSE(Autostart::enable(QStringLiteral("zepaclip")));
    EXPECT_FALSE(Autostart::enabled());
}

} // namespace
