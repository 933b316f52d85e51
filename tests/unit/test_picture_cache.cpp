// SPDX-License-Identifier: GPL-3.0-or-later
// The picture cache: files written off the window's thread, band by band, byte for byte what Qt's
// BMP writer makes; the window busy meanwhile; nothing kept once the history lets a picture go;
// and a hidden window that does no work for captures until it is shown.
#include "CaptureFixture.h"
#include "TestSettings.h"
#include "seams/Seams.h"

#include "files/FileWriter.h"
#include "history/PictureCache.h"

#include <QFileInfo>
#include <QPainter>
#include <QThread>
#include <thread>

using namespace Module1;
using namespace Running;

namespace {

// Builds a QString from a UTF-8 literal such as the Chinese labels and notices.
QString t(const char* s) {
    return QString::fromUtf8(s);
}

// A file target that keeps the bytes in memory.
class MemoryTarget : public FileTarget {
public:
    // Appends every chunk and always succeeds, so the buffer holds exactly what writeBmp streamed,
    // in order.
    bool write(const char* data, qint64 size) override {
        bytes.append(data, size);
        return true;
    }
    // Nothing to commit in memory; always reports success.
    bool commit() override { return true; }
    QString errorString() const override { return {}; }
    QByteArray bytes;
};

// A picture with something different in every pixel, so a row or a channel out of place shows.
QImage pattern(QSize size, QImage::Format format) {
    // Built in ARGB32 and then converted, so each format under test gets its own conversion of the
    // same picture; the varying alpha matters only for formats that keep it.
    QImage rgb(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            rgb.setPixel(x, y,
                         qRgba((x * 7 + y) & 0xff, (y * 13) & 0xff, (x ^ y) & 0xff, (x * 31 + y * 3) & 0xff));
    return rgb.convertToFormat(format);
}

} // namespace

TEST(PictureCacheFile, StreamedBmpIsByteForByteWhatQtsWriterMakes) {
    const struct Case {
        const char* what;
        QSize size;
        QImage::Format format;
    } cases[] = {
        {"32 bits, no padding", {8, 5}, QImage::Format_RGB32},
        {"32 bits, each row padded", {5, 3}, QImage::Format_RGB32},
        {"one pixel", {1, 1}, QImage::Format_RGB32},
        {"alpha, flattened on white", {7, 4}, QImage::Format_ARGB32},
        {"premultiplied alpha", {6, 6}, QImage::Format_ARGB32_Premultiplied},
        {"24 bits", {3, 9}, QImage::Format_RGB888},
        {"16 bits", {9, 2}, QImage::Format_RGB16},
        {"64 bits", {4, 4}, QImage::Format_RGBX64},
        {"grey 16 bits", {5, 5}, QImage::Format_Grayscale16},
        {"grey 8 bits", {5, 5}, QImage::Format_Grayscale8},
        {"palette", {6, 3}, QImage::Format_Indexed8},
        {"1 bit", {11, 3}, QImage::Format_Mono},
        // Rows of 3004 bytes: the 4 MB bands end inside the picture, not at its edge.
        {"more than one band, padded", {1001, 1500}, QImage::Format_RGB32},
        {"more than one band, converted", {1001, 1500}, QImage::Format_RGB888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage picture = pattern(c.size, c.format);
        // Resolutions that differ from each other and from the defaults, so the header's
        // resolution fields must match Qt's too.
        picture.setDotsPerMeterX(3937);
        picture.setDotsPerMeterY(2000);
        // Both writers get the same flattened image, so only the encoding is compared.
        const QImage flat = PictureCache::flatten(picture);
        QByteArray qt;
        QString error;
        ASSERT_TRUE(FileWriter::encodeImage(flat, &qt, &error)) << qPrintable(error);
        MemoryTarget target;
        // An empty cancel callback: the write is never cancelled.
        ASSERT_TRUE(PictureCache::writeBmp(flat, target, {}, &error)) << qPrintable(error);
        // Sizes are checked first, so the mismatch below never reads past the end of target.bytes.
        ASSERT_EQ(target.bytes.size(), qt.size());
        EXPECT_TRUE(target.bytes == qt)
            << "first difference at byte "
            << std::mismatch(qt.begin(), qt.end(), target.bytes.begin()).first - qt.begin();
    }
}

TEST(PictureCacheFile, ACancelledWriteStopsBetweenBands) {
    const QImage picture = pattern({1001, 1500}, QImage::Format_RGB32);
    MemoryTarget target;
    int asked = 0;
    // The callback answers false the first time and true the second, so the write is cancelled
    // when it is asked before the second band.
    EXPECT_FALSE(PictureCache::writeBmp(
        picture, target, [&asked] { return ++asked > 1; }, nullptr));
    // Two questions: asked before the first band, then before the second, where the write stops.
    EXPECT_EQ(asked, 2);
    // 54 header bytes plus 1500 rows of 3004 bytes is the whole file; fewer bytes show the
    // remaining bands were never written.
    EXPECT_LT(target.bytes.size(), 54 + 3004 * 1500) << "the rest of the picture was never written";
}

class PictureCacheLater : public HistoryFixture {
protected:
    // One change reaching the history, its cache file left to the writer thread.
    void capture(const QImage& picture) {
        // The image is offered on the fake clipboard and captureChange handles it; the cache file
        // is left to the writer thread.
        clip.offerImage(picture);
        history().captureChange();
    }
};

TEST_F(PictureCacheLater, TheEntryIsListedAtOnceAndItsFileFollowsAsQtWouldWriteIt) {
    // With the gate closed for the temp cache folder, the cache write cannot finish until
    // openGate.
    files.closeGate(QStringLiteral("temp"));
    QList<int> written;
    QObject::connect(&history(), &ClipHistory::pictureWritten, [&written](int number) { written << number; });
    const QImage picture = pattern({300, 200}, QImage::Format_RGB32);
    capture(picture);
    EXPECT_EQ(notices, QStringList{t("picture 0 at 0")}) << "listed while the file is being written";
    EXPECT_TRUE(history().picturePending(0));
    EXPECT_TRUE(written.isEmpty());
    // While the file is pending, picture(0) is served from the image held in memory.
    EXPECT_EQ(history().picture(0), picture) << "a copy made meanwhile takes it from memory";

    files.openGate();
    // Blocks until the writer thread is done, so pictureWritten and the pending flag can be
    // checked.
    history().waitForPictures();
    EXPECT_FALSE(history().picturePending(0));
    EXPECT_EQ(written, QList<int>{0});
    QByteArray qt;
    ASSERT_TRUE(FileWriter::encodeImage(picture, &qt, nullptr));
    EXPECT_TRUE(readAll(path(t("data/image/temp/图像00.bmp"))) == qt);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PictureCacheLater, NothingHoldsThePictureOnceTheHistoryLetsItGo) {
    QImage picture = pattern({64, 64}, QImage::Format_RGB32);
    capture(picture);
    history().waitForPictures();
    // QImage::isDetached is false while another QImage shares the data: the history still holds
    // the newest picture.
    EXPECT_FALSE(picture.isDetached()) << "the newest picture is kept for showing";
    history().emptyPictures();
    EXPECT_TRUE(picture.isDetached()) << "no copy is left anywhere once the history is emptied";
}

TEST_F(PictureCacheLater, EmptyingWhileAFileIsWrittenLeavesNoFileAndNoTemporary) {
    files.closeGate(QStringLiteral("temp"));
    capture(pattern({200, 200}, QImage::Format_RGB32));
    // Polls for up to about a second (200 × 5 ms) until the writer is waiting at the gate.
    for (int i = 0; i < 200 && !files.held(); ++i)
        QThread::msleep(5);
    ASSERT_TRUE(files.held());
    // The write waits at the gate; emptying drops it once it moves on (the gate opens from
    // another thread: emptying waits for the writer).
    std::thread opener([this] {
        // The delay lets emptyPictures start waiting for the writer before the gate opens.
        QThread::msleep(50);
        files.openGate();
    });
    history().emptyPictures();
    // Joined before the checks, so the thread is finished before the files are examined.
    opener.join();
    history().waitForPictures();
    // Neither the finished cache file nor any temporary file is left in the cache folder.
    EXPECT_TRUE(everythingIn(imageCacheFolder()).isEmpty())
        << everythingIn(imageCacheFolder()).join(u' ').toStdString();
    EXPECT_FALSE(history().picturePending(0));
    EXPECT_TRUE(history().picture(0).isNull());
}

class PictureCacheShown : public CaptureFixture {};

TEST_F(PictureCacheShown, TheBoxIsBusyUntilThePictureIsWrittenThenShowsIt) {
    files.closeGate(QStringLiteral("temp"));
    clip.offerImage(solid(Qt::red, QSize(5, 7)));
    notice();
    // Lets the window handle the capture notice before the list and the box are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(labels(form->lstImg), QStringList{t("图像00")});
    EXPECT_EQ(form->lstImg->currentRow(), 0);
    EXPECT_TRUE(form->imgMain->busy());
    EXPECT_TRUE(form->imgMain->picture().isNull());
    // The status line still shows its usual text; only the busy box shows the pending write.
    EXPECT_EQ(tip(), t("就绪")) << "no message, only the box tells";

    files.openGate();
    history().waitForPictures();
    EXPECT_FALSE(form->imgMain->busy());
    EXPECT_EQ(form->imgMain->picture().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(form->imgBak->picture().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(messages.empty());
}

TEST_F(PictureCacheShown, AHiddenWindowDoesNothingForCapturesAndCatchesUpOnceShown) {
    // With this seam set, a hidden or minimised window puts capture work off until it is shown
    // again.
    seams().deferWhileHidden = true;
    form->show();
    copyText(QStringLiteral("shown"));
    ASSERT_EQ(labels(form->lstTxt), QStringList{t("文本00")});

    // Both hiding and minimising are covered, each starting from the state the previous pass left.
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised);
        if (minimised)
            form->showMinimized();
        else
            form->hide();
        // A known tip, so any status-line update while hidden would show.
        form->setTip(QStringLiteral("before"));
        const QStringList txtBefore = labels(form->lstTxt);
        const QStringList imgBefore = labels(form->lstImg);
        const QString shownText = form->txtMain->toPlainText();
        copyText(QStringLiteral("a"));
        copyPicture(solid(Qt::blue));
        copyText(QStringLiteral("b"));
        copyPicture(solid(Qt::green));
        copyText(QStringLiteral("c"));
        EXPECT_EQ(labels(form->lstTxt), txtBefore);
        EXPECT_EQ(labels(form->lstImg), imgBefore);
        EXPECT_EQ(form->txtMain->toPlainText(), shownText);
        EXPECT_EQ(tip(), t("before")) << "not even the status line";

        // Showing the window and then running the event loop lets the deferred captures catch up.
        form->showNormal();
        QCoreApplication::processEvents();
        // As if it had been shown all along: every row, the newest selected and on show.
        EXPECT_EQ(labels(form->lstTxt).mid(txtBefore.size()),
                  (QStringList{t("文本%1").arg(txtBefore.size(), 2, 10, QChar(u'0')),
                               t("文本%1").arg(txtBefore.size() + 1, 2, 10, QChar(u'0')),
                               t("文本%1").arg(txtBefore.size() + 2, 2, 10, QChar(u'0'))}));
        EXPECT_EQ(form->lstTxt->currentRow(), form->lstTxt->count() - 1);
        EXPECT_EQ(form->txtMain->toPlainText(), QStringLiteral("c"));
        // The two pictures copied while hidden each add a row.
        EXPECT_EQ(labels(form->lstImg).size(), imgBefore.size() + 2);
        EXPECT_EQ(form->lstImg->currentRow(), form->lstImg->count() - 1);
        EXPECT_FALSE(form->imgMain->busy());
        EXPECT_EQ(form->imgMain->picture().pixelColor(0, 0), QColor(Qt::green));
    }
}
