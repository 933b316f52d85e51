// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptureFixture.h"
#include "TestSettings.h"
#include "seams/Seams.h"

#include "clipboard/SnapshotClipboard.h"

#include <QCoreApplication>

using namespace Module1;

namespace {
// A reader whose snapshots the test hands over, as if read from the desktop.
class HandReader : public ClipboardReader {
public:
    // HandReader is a ClipboardReader whose start and stop only flip running, and whose hand()
    // emits snapshotReady with a snapshot the test builds. SnapshotCapture wraps it in a
    // SnapshotClipboard port and builds a ClipHistory, an frmMain window and a ClipboardMonitor on
    // that port. It then hooks the window into the viewer chain and its window procedure, and
    // TearDown undoes each step in reverse. The tests hand over snapshots and run the event loop
    // to check queued changes, unreadable content, the release of a stored picture, and the
    // monitoring switch.
    bool start() override {
        running = true;
        return true;
    }
    void stop() override { running = false; }
    QString name() const override { return QStringLiteral("by hand"); }
    void hand(const ClipboardSnapshot& s) { emit snapshotReady(s); }
    bool running = false;
};

// A snapshot that lists only text/plain and carries the given text.
ClipboardSnapshot textChange(const QString& text) {
    ClipboardSnapshot s;
    s.formats = QStringList{QStringLiteral("text/plain")};
    s.textFormat = QStringLiteral("text/plain");
    s.text = text;
    return s;
}
} // namespace

// The port the program reads through when a reader runs, under the real history, monitor,
// window and event loop.
class SnapshotCapture : public CaptureFixture {
protected:
    void SetUp() override {
        CaptureFixture::SetUp();
        auto hand = std::make_unique<HandReader>();
        // The raw pointer is taken before ownership of the reader moves into the port.
        reader = hand.get();
        port = std::make_unique<SnapshotClipboard>(std::move(hand));
        // The history keeps a reference to the port, so TearDown resets the history before the
        // port.
        snapshotHistory = std::make_unique<ClipHistory>(*port, archive, testSettings());
        window = std::make_unique<frmMain>(*snapshotHistory);
        seams().showEveryMs = 0;
        seams().deferWhileHidden = false;
        snapMonitor = std::make_unique<ClipboardMonitor>(port.get());
        // nextViewer is kept so TearDown can unlink the window from the chain.
        window->nextViewer = SetClipboardViewer(snapMonitor.get(), window.get());
        // The previous procedure is kept so TearDown can restore it.
        window->prevWndProc = Shell::setWindowProc(window.get(), &funWndProc);
    }
    void TearDown() override {
        // Unhooking comes before any reset, so no message reaches a destroyed window.
        Shell::setWindowProc(window.get(), window->prevWndProc);
        ChangeClipboardChain(snapMonitor.get(), window.get(), window->nextViewer);
        snapMonitor.reset();
        window.reset();
        snapshotHistory.reset();
        port.reset();
        CaptureFixture::TearDown();
    }
    // Fifty passes deliver queued notices, and waitForPictures then waits for picture work to
    // finish.
    void runUntilIdle() {
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
        snapshotHistory->waitForPictures();
    }
    HandReader* reader = nullptr;
    std::unique_ptr<SnapshotClipboard> port;
    std::unique_ptr<ClipHistory> snapshotHistory;
    std::unique_ptr<frmMain> window;
    std::unique_ptr<ClipboardMonitor> snapMonitor;
};

TEST_F(SnapshotCapture, EveryChangeReadWholeIsCapturedWhenTheWindowFallsBehind) {
    // All five changes are handed over before the event loop runs.
    for (int i = 0; i < 5; ++i)
        reader->hand(textChange(QStringLiteral("read %1").arg(i)));
    EXPECT_EQ(window->lstTxt->count(), 0) << "nothing is captured before the event loop runs";
    runUntilIdle();
    // Each change was delivered as its own notice, none merged.
    EXPECT_EQ(snapMonitor->noticesDelivered(), 5u);
    ASSERT_EQ(window->lstTxt->count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(snapshotHistory->text(i), QStringLiteral("read %1").arg(i));
}

TEST_F(SnapshotCapture, UnreadableContentCountsAsAFailedRead) {
    ClipboardSnapshot text = textChange(QString());
    text.text = QString(); // listed, never sent
    reader->hand(text);
    runUntilIdle();
    ASSERT_EQ(window->lstTxt->count(), 1);
    EXPECT_EQ(snapshotHistory->text(0), QString()) << "an unreadable text is taken as an empty one";

    ClipboardSnapshot picture;
    picture.formats = QStringList{QStringLiteral("image/png")};
    picture.imageFormat = QStringLiteral("image/png");
    // Lists image/png but carries a null image.
    reader->hand(picture); // undecodable
    picture.image = solid(Qt::green, QSize(7, 5));
    reader->hand(picture);
    runUntilIdle();
    // Only the picture with pixels made an entry.
    ASSERT_EQ(window->lstImg->count(), 1);
    EXPECT_EQ(window->imgMain->picture().size(), QSize(7, 5));
    // Once the history has the picture the port lets its copy go: a large picture is held once.
    EXPECT_TRUE(port->readImage().isNull());
    // The format list stays after the picture's copy is released.
    EXPECT_EQ(port->formats(), QStringList{QStringLiteral("image/png")});
}

TEST_F(SnapshotCapture, TheMonitoringSwitchStopsTheReader) {
    EXPECT_TRUE(reader->running) << "the window starts with monitoring on";
    // Each click flips monitoring, and the reader's running flag shows start and stop being
    // called.
    window->menuDetectClpBd_Click();
    EXPECT_FALSE(reader->running) << "Ctrl+R off stops the reader";
    window->menuDetectClpBd_Click();
    EXPECT_TRUE(reader->running);
}
