// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptureFixture.h"
#include "TestSettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>

using namespace Module1;
using namespace Running;

namespace {
// UTF-8 literals become QStrings, so the Chinese status texts in this file compare as text.
QString t(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Records what the status line said while each history read the clipboard.
class ClipboardNotice : public CaptureFixture {
protected:
    // Each clipboard read records the status tip shown at that moment, so a test can tell what the
    // user saw while reading was under way.
    void SetUp() override {
        CaptureFixture::SetUp();
        clip.onRead = [this] { tipsWhileReading << form->lTip->text(); };
    }
    // The hook captures this, so it is dropped before the base tear-down runs.
    void TearDown() override {
        clip.onRead = {};
        CaptureFixture::TearDown();
    }
    QStringList tipsWhileReading;
};

// Each case lists the formats offered and the histories expected to read, in order, along with
// what ends up stored.
TEST_F(ClipboardNotice, EachOfferedKindGoesToItsHistory) {
    const QStringList plain{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")};
    const struct {
        const char* name;
        QStringList offered;
        QStringList reads;      // histories that read, in order
        const char* storedText; // nullptr: no text entry
        bool picture;
    } cases[] = {
        {"plain text only", plain, {"text"}, "hello", false},
        {"text/plain without charset", {"TEXT/PLAIN"}, {"text"}, "hello", false},
        {"picture only", {"image/png", "image/bmp"}, {"image"}, nullptr, true},
        {"text and picture: text first",
         {"image/png", "text/plain;charset=utf-8"},
         {"text", "image"},
         "hello",
         true},
        {"file list only", {"text/uri-list", "application/octet-stream"}, {}, nullptr, false},
        {"file list with a plain text", {"text/uri-list", "text/plain"}, {"text"}, "hello", false},
        // Rich text announces a text capture, which reads the plain text: here there is none.
        {"rich text only", {"text/rtf"}, {"text"}, "", false},
        {"nothing offered", {}, {}, nullptr, false},
        {"unknown format only", {"application/x-something"}, {}, nullptr, false},
    };
    // Each case starts from a fresh window with the read log and the recorded tips emptied.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        clip.reads.clear();
        tipsWhileReading.clear();
        clip.offered = c.offered;
        // Text and picture are both set every time; only the offered list decides which of them is
        // read.
        clip.text = t("hello");
        clip.image = solid(Qt::red);

        // The notice is handled and answers 0.
        EXPECT_EQ(notice(), 0);

        // The "TEXT/PLAIN" case shows the format name matches without regard to case; "text and
        // picture" offers the image first, yet the text is read first.
        EXPECT_EQ(clip.reads, c.reads);
        EXPECT_EQ(form->lstTxt->count(), c.storedText ? 1 : 0);
        if (c.storedText) {
            EXPECT_EQ(history().text(0), t(c.storedText));
        }
        EXPECT_EQ(form->lstImg->count(), c.picture ? 1 : 0);
        // A case with no reads records no tips, so this loop checks nothing for it.
        for (const QString& tip : tipsWhileReading)
            EXPECT_EQ(tip, t("正在从剪贴板复制数据..."));
        EXPECT_EQ(form->lTip->text(), t("就绪"));
    }
}

// The same text offer is run once with reads that wait for the clipboard's owner and once with
// reads from a snapshot.
TEST_F(ClipboardNotice, TheStatusSaysCopyingOnlyWhereReadingWaitsForTheOwner) {
    for (const bool waits : {true, false}) {
        SCOPED_TRACE(waits ? "reads wait" : "reads from a snapshot");
        restart();
        tipsWhileReading.clear();
        clip.waits = waits;
        clip.offerText(t("hello"));
        EXPECT_EQ(notice(), 0);
        // Exactly one read happens each time; the copying message is shown during it only when the
        // read waits.
        EXPECT_EQ(tipsWhileReading, QStringList{waits ? t("正在从剪贴板复制数据...") : t("就绪")});
        EXPECT_EQ(form->lTip->text(), t("就绪"));
        EXPECT_EQ(history().text(0), t("hello"));
    }
}

// A clipboard carrying the password-manager hint is skipped only when the hint bytes are exactly
// "secret"; other words, other case, a trailing line end or an absent hint format are all
// captured.
TEST_F(ClipboardNotice, APasswordManagersSecretIsNotCapturedAnythingElseIs) {
    const QString hintFormat = QStringLiteral("x-kde-passwordManagerHint");
    const struct {
        const char* name;
        bool offered;
        QByteArray hint;
        bool captured;
    } cases[] = {
        {"secret", true, "secret", false},
        {"another word", true, "public", true},
        {"empty", true, "", true},
        {"other case", true, "Secret", true},
        {"with a line end", true, "secret\n", true},
        {"no hint format", false, "secret", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The cache file left by the previous case is removed, so the exists check at the end
        // reflects this case alone.
        QFile::remove(path(QStringLiteral("data/image/temp/图像00.bmp")));
        clip.reads.clear();
        clip.offered = {QStringLiteral("text/plain"), QStringLiteral("image/png")};
        if (c.offered) clip.offered << hintFormat;
        clip.hint = c.hint;
        clip.text = t("pass word");
        clip.image = solid(Qt::red);
        // The copying tip is set beforehand, so the final check shows the tip returns to 就绪 even
        // when a secret is skipped without any read.
        form->setTip(t("正在从剪贴板复制数据..."));

        EXPECT_EQ(notice(), 0);
        // The picture's cache file is waited for before it is checked.
        history().waitForPictures();

        // A skipped secret is not read at all, neither its text nor its picture.
        EXPECT_EQ(clip.reads, c.captured ? (QStringList{"text", "image"}) : QStringList());
        EXPECT_EQ(form->lstTxt->count(), c.captured ? 1 : 0);
        EXPECT_EQ(form->lstImg->count(), c.captured ? 1 : 0);
        EXPECT_EQ(history().txt().count, c.captured ? 1 : 0);
        EXPECT_EQ(history().text(0), c.captured ? t("pass word") : QString());
        EXPECT_EQ(QFile::exists(path(QStringLiteral("data/image/temp/图像00.bmp"))), c.captured);
        EXPECT_EQ(form->lTip->text(), t("就绪"));
    }
}

// Ninety-nine texts are taken first; if the secret were counted as the hundredth, an archive page
// would be written holding it.
TEST_F(ClipboardNotice, ASecretNeverReachesAnArchive) {
    autoSave = true;
    for (int i = 0; i < 99; ++i)
        copyText(QStringLiteral("text %1").arg(i));
    clip.offered = {QStringLiteral("text/plain"), QStringLiteral("x-kde-passwordManagerHint")};
    clip.text = t("pass word");
    clip.hint = "secret";
    notice();
    // The secret added no entry, and no page has been written yet.
    EXPECT_EQ(history().txt().count, 99);
    EXPECT_TRUE(filesIn(path(QStringLiteral("data/text"))).isEmpty());
    // The real hundredth text fills the history and writes one page, which holds that text but not
    // the secret.
    copyText(t("the hundredth"));
    const QStringList pages = filesIn(path(QStringLiteral("data/text")));
    ASSERT_EQ(pages.size(), 1);
    QFile page(path(QStringLiteral("data/text/")) + pages[0]);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    EXPECT_TRUE(bytes.contains("the hundredth"));
    EXPECT_FALSE(bytes.contains("pass word"));
}

// Monitoring starts checked; the handler turns it off.
TEST_F(ClipboardNotice, MonitoringOffCapturesNothingUntilSwitchedOn) {
    ASSERT_TRUE(form->menuDetectClpBd->isChecked()) << "monitoring starts on";
    form->menuDetectClpBd_Click();
    ASSERT_FALSE(form->menuDetectClpBd->isChecked());

    clip.offerText(t("while off"));
    EXPECT_EQ(notice(), 0);
    clip.offerImage(solid(Qt::red));
    notice();
    EXPECT_EQ(form->lstTxt->count(), 0);
    EXPECT_EQ(form->lstImg->count(), 0);
    // While monitoring is off, no format is queried at all, for either the text or the picture
    // offer.
    EXPECT_EQ(clip.formatQueries, 0) << "the clipboard is not even asked";
    EXPECT_EQ(form->lTip->text(), t("就绪"));

    // Switching on again captures from the next change; what came meanwhile is not fetched.
    form->menuDetectClpBd->trigger(); // the menu item and Ctrl+R run the same handler
    ASSERT_TRUE(form->menuDetectClpBd->isChecked());
    // Switching back on fetches nothing that was offered while monitoring was off.
    EXPECT_EQ(form->lstTxt->count(), 0);
    clip.offerText(t("after"));
    notice();
    // The first capture after switching on is labelled 文本00, since nothing was stored in between.
    EXPECT_EQ(labels(form->lstTxt), QStringList{t("文本00")});
    EXPECT_EQ(history().text(0), t("after"));
    EXPECT_EQ(form->menuDetectClpBd->text(), t("开始监控剪贴板"));
}

// With the window hidden, a tray right-button-up leaves it hidden, and a left-button-up shows it
// restored rather than minimised.
TEST_F(ClipboardNotice, LeftClickOnTheTrayIconShowsAHiddenWindow) {
    form->hide();
    EXPECT_EQ(Shell::sendMessage(form.get(), Shell::WM_TRAYICON, 0, Shell::WM_RBUTTONUP), 0);
    EXPECT_FALSE(form->isVisible()) << "a right click does nothing";
    EXPECT_EQ(Shell::sendMessage(form.get(), Shell::WM_TRAYICON, 0, Shell::WM_LBUTTONUP), 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->windowState() & Qt::WindowMinimized);
}

// The monitor runs on the real event loop: changes that pile up before it runs are one notice.
class MonitorTest : public CaptureFixture {
protected:
    // This fixture routes clipboard changes through the monitor window instead of calling notice
    // directly.
    MonitorTest() : CaptureFixture(Through::Monitor) {}
    // Queued notices are delivered by processEvents, and pictures are stored only after the wait,
    // so the checks see finished captures.
    void runEventLoop() {
        QCoreApplication::processEvents();
        history().waitForPictures();
    }
};

// No next viewer is set, so there is no one to pass notices on to.
TEST_F(MonitorTest, ABurstOfChangesEndsInOneCaptureOfTheLast) {
    EXPECT_EQ(form->nextViewer, nullptr) << "there is no one to pass notices on to";
    for (int i = 0; i < 500; ++i)
        clip.putText(QStringLiteral("burst %1").arg(i));
    EXPECT_EQ(form->lstTxt->count(), 0) << "nothing is read before the event loop runs";
    runEventLoop();
    // Five hundred changes before the loop runs end in one notice, one format query and one text
    // read, which fetch the last text.
    EXPECT_EQ(monitor->noticesDelivered(), 1u);
    EXPECT_EQ(clip.formatQueries, 1);
    EXPECT_EQ(clip.textReads, 1);
    EXPECT_EQ(labels(form->lstTxt), QStringList{t("文本00")});
    EXPECT_EQ(history().text(0), t("burst 499"));

    // A burst that ends in a picture stores that picture once.
    for (int i = 0; i < 200; ++i)
        clip.putImage(solid(QColor(i, 0, 0)));
    runEventLoop();
    EXPECT_EQ(monitor->noticesDelivered(), 2u);
    EXPECT_EQ(clip.imageReads, 1);
    EXPECT_EQ(labels(form->lstImg), QStringList{t("图像00")});
    // The last of the 200 pictures used i = 199, so its colour is (199, 0, 0).
    EXPECT_EQ(form->imgMain->picture().pixelColor(0, 0), QColor(199, 0, 0));
}

// Running the loop after each change gives each change its own notice and entry.
TEST_F(MonitorTest, ChangesHandledOneByOneAreEachCaptured) {
    for (int i = 0; i < 5; ++i) {
        clip.putText(QStringLiteral("one by one %1").arg(i));
        runEventLoop();
    }
    EXPECT_EQ(monitor->noticesDelivered(), 5u);
    EXPECT_EQ(form->lstTxt->count(), 5);
    EXPECT_EQ(history().text(4), t("one by one 4"));

    // After leaving, changes are no longer announced.
    ChangeClipboardChain(monitor.get(), form.get(), form->nextViewer);
    clip.putText(t("after leaving"));
    runEventLoop();
    EXPECT_EQ(monitor->noticesDelivered(), 5u);
    EXPECT_EQ(form->lstTxt->count(), 5);
}
