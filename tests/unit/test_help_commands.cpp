// SPDX-License-Identifier: GPL-3.0-or-later
// The user manual, the forum and the about box.
#include "CaptureFixture.h"
#include "TestSettings.h"
#include "desktop/Browser.h"
#include "desktop/WindowsFolder.h"
#include "seams/Seams.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>

using namespace Module1;
using namespace Running;

namespace {
// The program's path below the drive root, ending in the one space that separates it from the
// argument; each expected line below puts a drive root in front of it.
const QString kIe = QStringLiteral("Program Files\\Internet Explorer\\IEXPLORE.EXE ");
} // namespace

TEST(HelpCommandLines, AreBuiltFromTheWindowsDriveAndTheProgramFolderUnquoted) {
    const struct {
        QString winDir;
        QString programFolder;
        QString manual;
        QString forum;
    } cases[] = {
        {QStringLiteral("C:\\WINDOWS"), QStringLiteral("/opt/zepa"),
         QStringLiteral("C:\\") + kIe + QStringLiteral("/opt/zepa/readme.htm"),
         QStringLiteral("C:\\") + kIe + QStringLiteral("http://forum.example.org/zepaclip/")},
        {QStringLiteral("D:\\WINNT"), QStringLiteral("/home/li/my tools/zepa"),
         QStringLiteral("D:\\") + kIe + QStringLiteral("/home/li/my tools/zepa/readme.htm"),
         QStringLiteral("D:\\") + kIe + QStringLiteral("http://forum.example.org/zepaclip/")},
        {QStringLiteral("E:\\"), QStringLiteral("/tmp/a \"b\"; rm -rf x"),
         QStringLiteral("E:\\") + kIe + QStringLiteral("/tmp/a \"b\"; rm -rf x/readme.htm"),
         QStringLiteral("E:\\") + kIe + QStringLiteral("http://forum.example.org/zepaclip/")},
    };
    // The expected lines are plain concatenations: a folder with spaces, quotes or a semicolon is
    // passed on unquoted and unescaped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programFolder.toStdString());
        EXPECT_EQ(Shell::manualCommandLine(c.winDir, c.programFolder), c.manual);
        EXPECT_EQ(Shell::forumCommandLine(c.winDir), c.forum);
        // The browser gets exactly what follows the program name.
        EXPECT_EQ(Shell::browserArgument(c.manual), c.programFolder + QStringLiteral("/readme.htm"));
    }
    // A line that does not start with the browser's path yields a null string, not an empty one.
    EXPECT_TRUE(Shell::browserArgument(QStringLiteral("C:\\Program Files\\other.exe /x")).isNull());
}

TEST(HelpCommandLines, TheWindowsFolderIsOnDriveC) {
    // The help tests expect lines that start with "C:\", because the window builds them from this
    // call.
    EXPECT_TRUE(Shell::GetWindowsDirectoryA().startsWith(QStringLiteral("C:\\WINDOWS")));
}

// The real start: the default browser is whatever "xdg-open" the search path finds.
class BrowserStart : public ::testing::Test {
protected:
    // Holds the fake xdg-open. TearDown restores PATH, so the fake is never found after the test.
    QTemporaryDir bin;
    QByteArray savedPath = qgetenv("PATH");
    // The owner passed to startBrowser; it lives as long as the fixture, so a late exit can still
    // be reported.
    QObject context;
    // Counts calls of the failure callback given to startBrowser.
    int failures = 0;
    void TearDown() override { qputenv("PATH", savedPath); }

    // An xdg-open that runs `body` with the address in "$1".
    void installOpener(const QByteArray& body) {
        QFile script(bin.path() + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body + "\n");
        script.close();
        // Without the owner's execute bit the search cannot run the script, and every start would
        // count as a failure.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        // bin is searched first; /usr/bin and /bin stay so that the script's printf, mv, kill and
        // sleep still resolve.
        qputenv("PATH", QFile::encodeName(bin.path()) + ":/usr/bin:/bin");
    }
    QString installRecorder() {
        const QString log = bin.path() + QStringLiteral("/args.log");
        // Writes the argument count, then each argument on its own line, into a temporary file,
        // then moves it into place. The log therefore appears only when complete, which is what
        // settle waits for. For example, one argument "/x/readme.htm" gives "1\n/x/readme.htm\n".
        installOpener("printf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"" +
                      QFile::encodeName(log) + "\"");
        return log;
    }
    void start(const QString& line) {
        Shell::startBrowser(line, &context, [this] { ++failures; });
    }
    // Lets the opener end and its watcher report.
    static void settle(const std::function<bool()>& done) {
        // Polls for at most 10 s, in 20 ms steps, processing events each round; the last
        // processEvents delivers anything queued after done() turned true.
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        QCoreApplication::processEvents();
    }
};

TEST_F(BrowserStart, HandsTheArgumentToXdgOpenAsOneArgument) {
    const QString log = installRecorder();
    // A space, a semicolon and quotes: a count of 1 and the exact text in the log show that no
    // shell split or ran any of it.
    const QString folder = QStringLiteral("/tmp/my folder; echo hacked \"q\"");
    start(Shell::manualCommandLine(Shell::GetWindowsDirectoryA(), folder));
    settle([&] { return QFile::exists(log); });
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("1\n") + folder + QStringLiteral("/readme.htm\n"));
    // It ended with 0: a started browser, nothing to report.
    QThread::msleep(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(failures, 0);
}

TEST_F(BrowserStart, FailsWhenNoDefaultBrowserCanBeStarted) {
    // With no xdg-open on the path, the failure is reported before start returns; no settle is
    // needed.
    qputenv("PATH", QFile::encodeName(bin.path())); // a folder without xdg-open
    start(Shell::forumCommandLine(Shell::GetWindowsDirectoryA()));
    EXPECT_EQ(failures, 1);
    // A line that names no browser program cannot be started either.
    installRecorder();
    // The recorder is on the path, yet this line fails, since it carries no browser argument.
    start(QStringLiteral("C:\\WINDOWS\\notepad.exe readme.htm"));
    EXPECT_EQ(failures, 2);
}

TEST_F(BrowserStart, FailsWhenTheOpenerEndsUnsuccessfully) {
    // What xdg-open does on a desktop where it finds no way to open an address, and a crash.
    const QByteArray openers[] = {
        "echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3",
        "kill -SEGV $$",
    };
    for (const QByteArray& opener : openers) {
        SCOPED_TRACE(opener.toStdString());
        // Reset for each opener, so that each round expects exactly one report.
        failures = 0;
        installOpener(opener);
        start(Shell::forumCommandLine(Shell::GetWindowsDirectoryA()));
        // The failure arrives only through the event loop, after the opener has ended.
        EXPECT_EQ(failures, 0) << "the start does not wait for the opener";
        settle([&] { return failures > 0; });
        EXPECT_EQ(failures, 1);
    }
}

TEST_F(BrowserStart, AFailureAfterItsWindowIsGoneIsNotReported) {
    // Exits with 3 after 0.3 s; the owner is destroyed first, so this exit must not reach the
    // callback.
    installOpener("sleep 0.3; exit 3");
    auto window = std::make_unique<QObject>();
    Shell::startBrowser(Shell::forumCommandLine(Shell::GetWindowsDirectoryA()), window.get(),
                        [this] { ++failures; });
    window.reset();
    // Waits 1 s, which is longer than the opener's run, so a report would have arrived by then.
    const QDeadlineTimer ended(1000); // the opener's 0.3 s and room to report
    settle([&] { return ended.hasExpired(); });
    EXPECT_EQ(failures, 0);
}

class HelpCommands : public CaptureFixture {
protected:
    HelpCommands() : CaptureFixture(Through::Monitor) {}
    QStringList started;
    bool startSucceeds = true;
    void SetUp() override {
        CaptureFixture::SetUp();
        // The windows folder is set the way start-up sets it, so the expected lines below start
        // with "C:\".
        form->winDir = Shell::GetWindowsDirectoryA(); // as start-up reads it
        // Replaces the real start. Each line is recorded in order, and startSucceeds decides
        // whether the start failed.
        seams().browser = [this](const QString& line) {
            started << line;
            return startSucceeds;
        };
    }
    void TearDown() override {
        // Cleared, because the lambda captures this fixture, which is destroyed after the test.
        seams().browser = {};
        CaptureFixture::TearDown();
    }
};

TEST_F(HelpCommands, ManualAndForumStartTheBrowserAndSayNothingWhenItStarts) {
    // There is no readme.htm in this program folder: the browser, not the program, reports that.
    form->menuUser_Click();
    form->menuDownload_Click();
    // The user manual comes first, with appFolder; the forum comes second.
    EXPECT_EQ(started, (QStringList{QStringLiteral("C:\\") + kIe + appFolder + QStringLiteral("/readme.htm"),
                                    QStringLiteral("C:\\") + kIe +
                                        QStringLiteral("http://forum.example.org/zepaclip/")}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HelpCommands, AFailedStartShowsTheCommandsMessageWithTheErrorIcon) {
    // Each of the two clicks shows its own message. Only the forum's message names the address to
    // open by hand.
    startSucceeds = false;
    copyText(QStringLiteral("kept"));
    form->menuUser_Click();
    form->menuDownload_Click();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(messages[0].title, QStringLiteral("Zepa超级剪贴板"));
    EXPECT_EQ(messages[0].text, QStringLiteral("IE浏览器启动过程中发生未知错误，请检查IE浏览器。"));
    EXPECT_EQ(messages[1].icon, QMessageBox::Critical);
    EXPECT_EQ(messages[1].title, QStringLiteral("Zepa超级剪贴板"));
    EXPECT_EQ(
        messages[1].text,
        QStringLiteral(
            "IE浏览器启动过程中发生未知错误，请手动启动浏览器访问http://forum.example.org/zepaclip/。"));
    // A failed start leaves the history count and the text box as copyText left them.
    EXPECT_EQ(history().txt().count, 1);
    EXPECT_EQ(form->txtMain->text(), QStringLiteral("kept"));
}

TEST_F(HelpCommands, TheAboutBoxNamesTheProgramAndItsVersionAndChangesNothing) {
    copyText(QStringLiteral("kept"));
    form->menuAbout_Click();
    // Tool button 8 shows the same about box as the menu item.
    form->imgTool_Click(8);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].icon, QMessageBox::Information);
    EXPECT_EQ(messages[0].title, QStringLiteral("Zepa超级剪贴板"));
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("Zepa超级剪贴板")));
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("2.2")));
    EXPECT_EQ(messages[1].text, messages[0].text);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(history().txt().count, 1);
    // The status line still reads as at start-up, so the about box changed nothing.
    EXPECT_EQ(form->lTip->text(), QStringLiteral("就绪"));
}

TEST_F(HelpCommands, TheAboutBoxNamesTheReaderTheWindowWasGiven) {
    const struct {
        QString reader;
        QString line;
    } cases[] = {
        {QStringLiteral("X11"), QStringLiteral("剪贴板读取：X11")},
        {QStringLiteral("Wayland data-control"), QStringLiteral("剪贴板读取：Wayland data-control")},
        {QString(), QStringLiteral("剪贴板读取：无（此桌面不允许监视剪贴板）")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // Cleared each round, so that exactly one message belongs to this case.
        messages.clear();
        form->clipboardReader = c.reader;
        form->menuAbout_Click();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].text.endsWith(c.line)) << messages[0].text.toStdString();
    }
}
