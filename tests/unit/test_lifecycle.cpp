// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeClipboard.h"
#include "Pictures.h"
#include "QtWarnings.h"
#include "TestSettings.h"
#include "desktop/ClipboardMonitor.h"
#include "desktop/MessageBox.h"
#include "desktop/Skin.h"
#include "desktop/TrayIcon.h"
#include "desktop/Twips.h"
#include "desktop/WindowsFolder.h"
#include "files/Clock.h"
#include "files/FileSys.h"
#include "files/FileWriter.h"
#include "history/ArchiveWriter.h"
#include "history/ClipHistory.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/PictureBox.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/frmMain.h"
#include "seams/Seams.h"
#include "settings/RunningSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// This is the order in which Form_Load reports its steps through stepRan. Tests compare the whole
// trace with it, so adding, dropping or reordering a step must change this list.
const QStringList kStartup = {
    QStringLiteral("Form_Load/skin"),      QStringLiteral("Form_Load/counters"),
    QStringLiteral("Form_Load/imgBak"),    QStringLiteral("Form_Load/settings"),
    QStringLiteral("Form_Load/tray"),      QStringLiteral("Form_Load/viewer"),
    QStringLiteral("Form_Load/procedure"), QStringLiteral("Form_Load/winDir"),
    QStringLiteral("Form_Load/fileSys"),
};
// These are the steps that both menuExit_Click and closing the window must report, in this order.
const QStringList kShutdown = {
    QStringLiteral("Form_Unload/clearData"), QStringLiteral("Form_Unload/fileSys"),
    QStringLiteral("Form_Unload/tray"),      QStringLiteral("Form_Unload/viewer"),
    QStringLiteral("Form_Unload/procedure"), QStringLiteral("Form_Unload/end"),
};
// Written as the skin file. Comparing qApp->styleSheet() with it shows whether the skin was
// applied.
const char* kSheet = "QLabel#lTip { color: #123456; }";

// A program folder with its data folders and skin, a private settings file, a clipboard double,
// and hooks that record message boxes and the end of the process.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(app.path() + QStringLiteral("/data/image/temp")));
        // User-scope INI settings go to the temporary folder. The file written below gives
        // Form_Load a txtPath of /srv/t and AutoSave=true, which the start-up test checks.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        writeFile(app.path() + QStringLiteral("/skin.she"), kSheet);
        writeFile(config.path() + QStringLiteral("/Zepa超级剪贴板.ini"),
                  "[Path]\ntxtPath=/srv/t\n[Option]\nAutoSave=true\n");
        Running::appFolder = app.path();
        // autoSave starts false so the test can see Form_Load turn it on from the settings file.
        Running::autoSave = false;
        seams().message = [this](const Shell::ShownMessage& m) { messages.push_back(m); };
        // Ending the process is only counted, so the test keeps running and can check that the end
        // happens exactly once.
        seams().endProcess = [this] { ++ended; };
        // No step fails unless a test calls plant.
        seams().failures = {};
        seams().stepRan = [this](const QString& step) { trace << step; };
        // The form is built as a member before SetUp runs, so the monitor is attached here, before
        // any Form_Load.
        form.monitor = &monitor;
        qApp->setStyleSheet(QString());
        // Start-up shows the tray icon. Where the platform is not X11 (the tests run offscreen) and
        // offers no tray of its own, Qt's tray watcher asks for a signal only the X11 platform has.
        QtWarnings::expect(
            QStringLiteral("No such signal QPlatformNativeInterface::systemTrayWindowChanged"));
        // The window is never shown here, yet the tests look at its lists.
        seams().deferWhileHidden = false;
    }
    // The default procedure is restored so later messages no longer reach this form. The hooks are
    // reset because seams() is shared by every test.
    void TearDown() override {
        Shell::setWindowProc(&form, &Shell::defaultWndProc);
        Module1::funDelTray(form.tray);
        seams().message = {};
        seams().endProcess = {};
        seams().failures = {};
        qApp->setStyleSheet(QString());
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A step named in the map fails with its text, which may be empty, and other steps succeed.
    // The map is copied into the hook, so it outlives this call.
    void plant(std::map<QString, QString> failures) {
        seams().failures = [failures](const QString& step) -> std::optional<QString> {
            const auto it = failures.find(step);
            if (it == failures.end()) return std::nullopt;
            return it->second;
        };
    }
    // A clipboard change as the platform delivers it: through the window's current procedure.
    void clipboardChange(const QString& text) {
        clip.offerText(text);
        // The message goes through whichever window procedure is installed at the moment, so this
        // only adds to the history after Form_Load has replaced it.
        Shell::sendMessage(&form, Shell::WM_DRAWCLIPBOARD, 0, 0);
    }

    QTemporaryDir app;
    QTemporaryDir config;
    FakeClipboard clip;
    // Members are built in this order: archive uses files, history uses clip and archive, and
    // form, declared last, uses history. Being last, form is also destroyed first.
    FileWriter files;
    ArchiveWriter archive{files};
    ClipHistory history{clip, archive, testSettings()};
    ClipboardMonitor monitor{&clip};
    std::vector<Shell::ShownMessage> messages;
    QStringList trace; // the steps run, in order
    int ended = 0;
    frmMain form{history};
};

TEST_F(LifecycleTest, StartUpRunsEveryStepInOrderAndAcquiresEverything) {
    // Nonzero counts show that Form_Load resets both to 0.
    history.setTxtCount(7);
    history.setImgCount(3);
    form.Form_Load();

    EXPECT_EQ(trace, kStartup);
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(kSheet));
    EXPECT_EQ(history.txt().count, 0);
    EXPECT_EQ(history.img().count, 0);
    EXPECT_EQ(form.imgBak->geometry(),
              QRect(Twips::px(-50), Twips::px(-50), form.imgMain->width(), form.imgMain->height()));
    EXPECT_EQ(Running::txtPath, QStringLiteral("/srv/t"));
    EXPECT_EQ(Running::imgPath, app.path() + QStringLiteral("/data/image"));
    EXPECT_TRUE(Running::autoSave);
    ASSERT_NE(form.tray.systemIcon(), nullptr);
    EXPECT_EQ(form.tray.systemIcon()->toolTip(), QStringLiteral("Zepa超级剪贴板"));
    EXPECT_FALSE(form.tray.systemIcon()->icon().isNull());
    EXPECT_TRUE(monitor.joined());
    EXPECT_NE(form.prevWndProc, nullptr);
    // The folder is expected under C:\WINDOWS whatever the platform.
    EXPECT_TRUE(form.winDir.startsWith(QStringLiteral("C:\\WINDOWS")));
    EXPECT_NE(form.fileSys, nullptr);
    EXPECT_TRUE(messages.empty());

    // The replaced procedure takes clipboard changes from now on.
    clipboardChange(QStringLiteral("after start"));
    EXPECT_EQ(form.lstTxt->count(), 1);
}

TEST_F(LifecycleTest, ShutdownRunsEveryStepInOrderAndReleasesEverything) {
    form.Form_Load();
    clipboardChange(QStringLiteral("a text"));
    clip.offerImage(Pictures::solid(Qt::red));
    Shell::sendMessage(&form, Shell::WM_DRAWCLIPBOARD, 0, 0);
    // The wait lets the first picture's cache file, named 图像00, exist before exit, so its removal
    // can be checked.
    history.waitForPictures();
    ASSERT_TRUE(QFile::exists(Running::funCacheFile(QStringLiteral("图像00"))));
    // Only the shutdown steps are compared.
    trace.clear();

    form.menuExit_Click();

    EXPECT_EQ(trace, kShutdown);
    EXPECT_FALSE(QFile::exists(Running::funCacheFile(QStringLiteral("图像00"))))
        << "the cache is emptied before the file service goes";
    EXPECT_EQ(form.lstTxt->count(), 0);
    EXPECT_EQ(history.txt().count, 0);
    EXPECT_EQ(form.lTip->text(), QStringLiteral("就绪"));
    EXPECT_EQ(form.fileSys, nullptr);
    EXPECT_EQ(form.tray.systemIcon(), nullptr);
    EXPECT_FALSE(monitor.joined());
    EXPECT_EQ(ended, 1);
    // After exit, the change reaches the old procedure and adds nothing.
    clipboardChange(QStringLiteral("after exit"));
    EXPECT_EQ(form.lstTxt->count(), 0) << "the old procedure is back";

    // The close that ending the process brings does not run the sequence again.
    form.close();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(trace, kShutdown);
}

TEST_F(LifecycleTest, TheCloseBoxRunsTheSameShutdown) {
    form.Form_Load();
    form.show();
    trace.clear();
    form.close();
    EXPECT_EQ(trace, kShutdown);
    EXPECT_EQ(ended, 1);
}

// Whichever step fails, the others still run; only the window procedure and the Windows folder
// report, with the description of that failure.
TEST_F(LifecycleTest, AFailingStepIsSkippedAndTheSequenceGoesOn) {
    // For each step, a fresh form is loaded with just that step failing. The trace must still list
    // every step.
    for (const QString& step : kStartup) {
        SCOPED_TRACE(step.toStdString());
        frmMain fresh(history);
        fresh.monitor = &monitor;
        messages.clear();
        trace.clear();
        plant({{step, QStringLiteral("出错了")}});
        fresh.Form_Load();
        EXPECT_EQ(trace, kStartup);
        // Only these two steps show a message: "系统错误!" followed by the planted description, with a
        // critical icon and the program's title.
        const bool reports =
            step.endsWith(QStringLiteral("/procedure")) || step.endsWith(QStringLiteral("/winDir"));
        ASSERT_EQ(messages.size(), reports ? 1u : 0u);
        if (reports) {
            EXPECT_EQ(messages[0].text, QStringLiteral("系统错误!出错了"));
            EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
            EXPECT_EQ(messages[0].title, QStringLiteral("Zepa超级剪贴板"));
        }
        // fileSys is null only when its own step failed, and the tray icon is missing only when
        // the tray step failed.
        EXPECT_EQ(fresh.fileSys == nullptr, step.endsWith(QStringLiteral("/fileSys")));
        EXPECT_EQ(fresh.tray.systemIcon() == nullptr, step.endsWith(QStringLiteral("/tray")));
        // Restored before fresh goes out of scope at the end of the iteration.
        Shell::setWindowProc(&fresh, &Shell::defaultWndProc);
    }
    for (const QString& step : kShutdown) {
        SCOPED_TRACE(step.toStdString());
        frmMain fresh(history);
        fresh.monitor = &monitor;
        seams().failures = {};
        fresh.Form_Load();
        trace.clear();
        ended = 0;
        plant({{step, QStringLiteral("出错了")}});
        fresh.menuExit_Click();
        EXPECT_EQ(trace, kShutdown);
        // Only a failing "/end" step keeps the process from being counted as ended.
        EXPECT_EQ(ended, step.endsWith(QStringLiteral("/end")) ? 0 : 1);
        Shell::setWindowProc(&fresh, &Shell::defaultWndProc);
    }
}

// The message shown by the procedure or Windows-folder step is "系统错误!" plus the most recent
// earlier failure's text. A missing or unreadable skin gives its own text with the path. In the
// last case the tray failure comes after the skin, so its text wins, while the procedure's empty
// text adds nothing.
TEST_F(LifecycleTest, StartUpErrorTextCarriesTheMostRecentEarlierFailure) {
    const QString skin = app.path() + QStringLiteral("/skin.she");
    const struct {
        const char* name;
        QByteArray skinBytes; // null: no skin file
        std::map<QString, QString> failures;
        QString text; // empty: no message
    } cases[] = {
        {"nothing fails", kSheet, {}, QString()},
        {"only the skin is missing", QByteArray(), {}, QString()},
        {"procedure fails, nothing before",
         kSheet,
         {{QStringLiteral("Form_Load/procedure"), QString()}},
         QStringLiteral("系统错误!")},
        {"missing skin, then the procedure",
         QByteArray(),
         {{QStringLiteral("Form_Load/procedure"), QString()}},
         QStringLiteral("系统错误!找不到皮肤文件: ") + skin},
        {"broken skin, then the Windows folder",
         QByteArray("\xff\xfe\x00junk", 7),
         {{QStringLiteral("Form_Load/winDir"), QString()}},
         QStringLiteral("系统错误!皮肤文件格式错误: ") + skin},
        {"missing skin, a later failure wins",
         QByteArray(),
         {{QStringLiteral("Form_Load/tray"), QStringLiteral("托盘失败")},
          {QStringLiteral("Form_Load/procedure"), QString()}},
         QStringLiteral("系统错误!托盘失败")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Any skin from the previous case is removed, and one is written only when the bytes are
        // not null.
        QFile::remove(skin);
        if (!c.skinBytes.isNull()) writeFile(skin, c.skinBytes);
        frmMain fresh(history);
        fresh.monitor = &monitor;
        messages.clear();
        plant(c.failures);
        fresh.Form_Load();
        if (c.text.isEmpty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages[0].text, c.text);
        }
        // The sheet is applied only for the valid skin; otherwise it stays empty, as set in SetUp
        // and reset at the end of each case.
        EXPECT_EQ(qApp->styleSheet(), c.skinBytes == kSheet ? QString::fromUtf8(kSheet) : QString());
        Shell::setWindowProc(&fresh, &Shell::defaultWndProc);
        qApp->setStyleSheet(QString());
    }
}

TEST_F(LifecycleTest, OnlyALeftClickOnTheIconBringsTheHiddenWindowBack) {
    form.Form_Load();
    const QSystemTrayIcon::ActivationReason others[] = {
        QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::DoubleClick,
        QSystemTrayIcon::Unknown};
    form.hide();
    // Context, middle, double-click and unknown activations, then right-button-up and mouse-move
    // tray messages, must all leave the window hidden.
    for (auto reason : others)
        emit form.tray.systemIcon()->activated(reason);
    for (quint32 mouse : {Shell::WM_RBUTTONUP, Shell::WM_MOUSEMOVE})
        Shell::sendMessage(&form, Shell::WM_TRAYICON, 0, mouse);
    EXPECT_FALSE(form.isVisible());

    // Trigger, a single left click, must show the window and not leave it minimised.
    emit form.tray.systemIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isMinimized());
}

TEST_F(LifecycleTest, TheTrayShowsTheWindowIconOrAPlainOneWhenThereIsNone) {
    form.Form_Load();
    ASSERT_NE(form.tray.systemIcon(), nullptr);
    EXPECT_FALSE(form.tray.systemIcon()->icon().pixmap(16, 16).isNull()) << "a blank icon cannot be clicked";
    // After the tray is removed, a green window icon is set; when the tray is added again, its
    // centre pixel must be green.
    Module1::funDelTray(form.tray);

    QPixmap green(16, 16);
    green.fill(Qt::green);
    form.setWindowIcon(QIcon(green));
    Module1::funAddTray(form.tray, &form);
    ASSERT_NE(form.tray.systemIcon(), nullptr);
    EXPECT_EQ(form.tray.systemIcon()->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));
}

TEST_F(LifecycleTest, WithoutANotificationAreaMinimisingDoesNotHide) {
    // The offscreen platform has no notification area.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    form.Form_Load();
    form.show();
    // With no notification area, minimising must keep the window visible, since hiding it would
    // leave no way back.
    form.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.tray.available());
}

TEST(Skin, OnlyAReadableTextStyleSheetIsApplied) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/skin.she");
    const struct {
        const char* name;
        QByteArray bytes; // null: no file
        bool applied;
    } cases[] = {
        {"style sheet", "QWidget { font-size: 12px; } /* 说明 */", true},
        {"empty file", "", true},
        {"missing", QByteArray(), false},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), false},
        {"not UTF-8", "QLabel { color: red; } \xb0\xa1", false},
        {"too large", QByteArray(2 * 1024 * 1024, ' '), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        if (!c.bytes.isNull()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        // A known sheet is set before each call, so a rejected skin can be seen leaving it
        // untouched.
        qApp->setStyleSheet(QStringLiteral("QWidget {}"));
        QString error;
        EXPECT_EQ(Shell::attachSkin(path, &error), c.applied);
        // An error text is given exactly when the skin is refused: missing, binary, not UTF-8 or
        // too large. An empty file is still applied.
        EXPECT_EQ(error.isEmpty(), c.applied);
        EXPECT_EQ(qApp->styleSheet(), c.applied ? QString::fromUtf8(c.bytes) : QStringLiteral("QWidget {}"));
    }
    qApp->setStyleSheet(QString());
}

} // namespace
