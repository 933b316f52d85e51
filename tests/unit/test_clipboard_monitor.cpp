#include "CaptureFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>

using namespace Module1;

namespace {
QString t(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// Records what the status line said while each history read the clipboard.
class ClipboardNotice : public CaptureFixture {
protected:
    void SetUp() override {
        CaptureFixture::SetUp();
        clip.onRead = [this] { tipsWhileReading << form->lTip->text(); };
    }
    void TearDown() override {
        clip.onRead = {};
        CaptureFixture::TearDown();
    }
    FakeClipboard& recording = clip;
    QStringList tipsWhileReading;
};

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        recording.reads.clear();
        tipsWhileReading.clear();
        recording.offered = c.offered;
        recording.text = t("hello");
        recording.image = solid(Qt::red);

        EXPECT_EQ(notice(), 0);

        EXPECT_EQ(recording.reads, c.reads);
        EXPECT_EQ(form->lstTxt->count(), c.storedText ? 1 : 0);
        if (c.storedText) {
            EXPECT_EQ(history().text(0), t(c.storedText));
        }
        EXPECT_EQ(form->lstImg->count(), c.picture ? 1 : 0);
        for (const QString& tip : tipsWhileReading)
            EXPECT_EQ(tip, t("正在从剪贴板复制数据..."));
        EXPECT_EQ(form->lTip->text(), t("就绪"));
    }
}

TEST_F(ClipboardNotice, MonitoringOffCapturesNothingUntilSwitchedOn) {
    ASSERT_TRUE(form->menuDetectClpBd->isChecked()) << "monitoring starts on";
    form->menuDetectClpBd_Click();
    ASSERT_FALSE(form->menuDetectClpBd->isChecked());

    recording.offerText(t("while off"));
    EXPECT_EQ(notice(), 0);
    recording.offerImage(solid(Qt::red));
    notice();
    EXPECT_EQ(form->lstTxt->count(), 0);
    EXPECT_EQ(form->lstImg->count(), 0);
    EXPECT_EQ(recording.formatQueries, 0) << "the clipboard is not even asked";
    EXPECT_EQ(form->lTip->text(), t("就绪"));

    // Switching on again captures from the next change; what came meanwhile is not fetched.
    form->menuDetectClpBd->trigger(); // the menu item and Ctrl+R run the same handler
    ASSERT_TRUE(form->menuDetectClpBd->isChecked());
    EXPECT_EQ(form->lstTxt->count(), 0);
    recording.offerText(t("after"));
    notice();
    EXPECT_EQ(labels(form->lstTxt), QStringList{t("文本00")});
    EXPECT_EQ(history().text(0), t("after"));
    EXPECT_EQ(form->menuDetectClpBd->text(), t("开始监控剪贴板"));
}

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
    void SetUp() override {
        CaptureFixture::SetUp();
        monitor = std::make_unique<ClipboardMonitor>(&clip);
        form->nextViewer = SetClipboardViewer(form.get());
    }
    void TearDown() override {
        ChangeClipboardChain(form.get(), form->nextViewer);
        monitor.reset();
        CaptureFixture::TearDown();
    }
    static void runEventLoop() { QCoreApplication::processEvents(); }
    std::unique_ptr<ClipboardMonitor> monitor;
};

TEST_F(MonitorTest, ABurstOfChangesEndsInOneCaptureOfTheLast) {
    EXPECT_EQ(form->nextViewer, nullptr) << "there is no one to pass notices on to";
    for (int i = 0; i < 500; ++i)
        clip.putText(QStringLiteral("burst %1").arg(i));
    EXPECT_EQ(form->lstTxt->count(), 0) << "nothing is read before the event loop runs";
    runEventLoop();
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
    EXPECT_EQ(form->imgMain->picture().pixelColor(0, 0), QColor(199, 0, 0));
}

TEST_F(MonitorTest, ChangesHandledOneByOneAreEachCaptured) {
    for (int i = 0; i < 5; ++i) {
        clip.putText(QStringLiteral("one by one %1").arg(i));
        runEventLoop();
    }
    EXPECT_EQ(monitor->noticesDelivered(), 5u);
    EXPECT_EQ(form->lstTxt->count(), 5);
    EXPECT_EQ(history().text(4), t("one by one 4"));

    // After leaving, changes are no longer announced.
    ChangeClipboardChain(form.get(), form->nextViewer);
    clip.putText(t("after leaving"));
    runEventLoop();
    EXPECT_EQ(monitor->noticesDelivered(), 5u);
    EXPECT_EQ(form->lstTxt->count(), 5);
}
