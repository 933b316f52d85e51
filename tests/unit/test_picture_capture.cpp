// SPDX-License-Identifier: GPL-3.0-or-later
// Picture capture: the cache, the numbers and the overflow policy on the model alone, and how the
// main window renders the notices.
#include "CaptureFixture.h"
#include "TestSettings.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>

using namespace Module1;
using namespace Running;

namespace {
QString t(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

class PictureCapture : public HistoryFixture {
protected:
    // Reads a picture back from its cache file by label; a missing or unreadable file gives a null
    // image.
    QImage cached(const QString& label) const {
        return QImage(path(QStringLiteral("data/image/temp/") + label + QStringLiteral(".bmp")));
    }
    // Both ends are included: copyShades(0, 99) copies 100 pictures.
    void copyShades(int from, int to) {
        for (int i = from; i <= to; ++i)
            copyPicture(solid(shade(i)));
    }
};

TEST_F(PictureCapture, FirstPictureIsCachedAndNumbered) {
    // With no data folder at the start, the capture has to create the cache folders itself.
    ASSERT_FALSE(QFileInfo::exists(path(QStringLiteral("data")))) << "the cache folder starts missing";
    copyPicture(solid(Qt::red, QSize(5, 7)));

    EXPECT_EQ(notices, QStringList{t("picture 0 at 0")});
    EXPECT_EQ(history().img().count, 1);
    QImageReader reader(path(t("data/image/temp/图像00.bmp")));
    // QImageReader::format() comes from the file's content, so this checks it really is BMP and
    // not just named .bmp.
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    const QImage file = reader.read();
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(file.size(), QSize(5, 7));
    EXPECT_EQ(file.pixelColor(2, 3), QColor(Qt::red));
    EXPECT_EQ(history().picture(0).size(), QSize(5, 7));
    EXPECT_EQ(history().picture(0).pixelColor(0, 0), QColor(Qt::red));

    // Pictures have no duplicate check.
    copyPicture(solid(Qt::red, QSize(5, 7)));
    EXPECT_EQ(notices, (QStringList{t("picture 0 at 0"), t("picture 1 at 1")}));
    EXPECT_FALSE(cached(t("图像01")).isNull());
    EXPECT_EQ(history().picture(0).pixelColor(0, 0), QColor(Qt::red)) << "read back from its cache file";
}

TEST_F(PictureCapture, TransparentPartsAreCachedOnWhite) {
    QImage picture(4, 1, QImage::Format_ARGB32);
    // Fully transparent pixels are cached as white whatever colour lies under them.
    picture.setPixel(0, 0, qRgba(255, 0, 0, 0));   // transparent, red underneath
    picture.setPixel(1, 0, qRgba(0, 0, 0, 0));     // transparent, black underneath
    picture.setPixel(2, 0, qRgba(0, 0, 255, 255)); // opaque blue
    picture.setPixel(3, 0, qRgba(0, 0, 0, 128));   // half-transparent black
    copyPicture(picture);

    const QImage file = cached(t("图像00"));
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(file.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(file.pixelColor(1, 0), QColor(Qt::white));
    EXPECT_EQ(file.pixelColor(2, 0), QColor(Qt::blue));
    const QColor half = file.pixelColor(3, 0);
    // Half-transparent black on white comes out near mid-grey (about 127); the tolerance allows
    // for rounding.
    EXPECT_NEAR(half.red(), 127, 2);
    EXPECT_EQ(half.red(), half.blue());
    // What is shown is what the cache holds.
    EXPECT_EQ(history().picture(0).pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(PictureCapture, DataThatDoesNotDecodeTakesNoNumber) {
    // The clipboard offers a picture type, but its data gives a null image.
    clip.offered = {QStringLiteral("image/png")};
    clip.image = QImage(); // offered, but the bytes are no picture
    deliver();
    // No notice and no number are used up: the next real picture is still numbered 0.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(history().img().count, 0);

    copyPicture(solid(Qt::green));
    EXPECT_EQ(notices, QStringList{t("picture 0 at 0")});
}

TEST_F(PictureCapture, UnwritableCacheStillNumbersThePicture) {
    // The cache folder's place is taken by a file, so neither the folder nor the picture can be made.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("data/image"))));
    // A plain file named temp takes the cache folder's place, so neither the folder nor the cache
    // file can be made.
    QFile block(path(QStringLiteral("data/image/temp")));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();

    copyPicture(solid(Qt::red));
    EXPECT_EQ(notices, QStringList{t("picture 0 at 0")});
    EXPECT_EQ(history().img().count, 1);
    EXPECT_EQ(history().picture(0).pixelColor(0, 0), QColor(Qt::red)) << "the picture on show is kept";
    // A failed cache write is not reported as an archive error.
    EXPECT_TRUE(archiveErrors.isEmpty());
}

TEST_F(PictureCapture, OverwriteWrapsTo00AndReplacesItsCacheFile) {
    copyShades(0, 99);
    // After 100 pictures the count goes back to 0 and wrapped is set, while all 100 cache files
    // remain.
    EXPECT_EQ(notices.last(), t("picture 99 at 99"));
    EXPECT_EQ(history().img().count, 0);
    EXPECT_TRUE(history().img().wrapped);
    EXPECT_EQ(filesIn(path(QStringLiteral("data/image/temp"))).size(), 100);

    copyPicture(solid(Qt::black));
    // The label number wraps to 0 while the second number keeps counting (100); only 图像00's file
    // is replaced and 图像01 keeps shade(1).
    EXPECT_EQ(notices.last(), t("picture 0 at 100"));
    EXPECT_EQ(cached(t("图像00")).pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(cached(t("图像01")).pixelColor(0, 0), shade(1));
    EXPECT_EQ(history().picture(0).pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(history().img().count, 1);
    EXPECT_TRUE(archiveErrors.isEmpty());
}

TEST_F(PictureCapture, AutoArchiveCopiesEveryPictureAndEmptiesTheHistory) {
    autoSave = true;
    copyShades(0, 99);

    const QStringList archived = filesIn(path(QStringLiteral("data/image")));
    ASSERT_EQ(archived.size(), 100);
    for (int n : {0, 7, 10, 99}) {
        // Archived names are the stamp followed by the unpadded number, so 7 gives stamp + "7",
        // not "07".
        const QString name = fixedStamp() + QString::number(n) + QStringLiteral(".bmp");
        EXPECT_TRUE(archived.contains(name)) << qPrintable(name);
        EXPECT_EQ(QImage(path(QStringLiteral("data/image/") + name)).pixelColor(0, 0), shade(n));
    }
    EXPECT_TRUE(archiveErrors.isEmpty());
    // notices.mid(99) is the 100th picture's notice followed by the emptying that the archive
    // caused.
    EXPECT_EQ(notices.mid(99), (QStringList{t("picture 99 at 99"), t("emptied pictures")}));
    EXPECT_EQ(history().img().count, 0);

    copyPicture(solid(Qt::black));
    // Once emptied, numbering starts again at 0 and the count at 1.
    EXPECT_EQ(notices.last(), t("picture 0 at 0"));
    EXPECT_EQ(cached(t("图像00")).pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(history().img().count, 1);
}

// The same captures as the window shows them.
class PictureCaptureShown : public CaptureFixture {};

TEST_F(PictureCaptureShown, EachPictureIsListedSelectedAndShownWithoutSwitchingPages) {
    copyPicture(solid(Qt::red, QSize(5, 7)));
    EXPECT_EQ(labels(form->lstImg), QStringList{t("图像00")});
    EXPECT_EQ(form->lstImg->currentRow(), 0);
    EXPECT_EQ(form->imgMain->picture().size(), QSize(5, 7));
    EXPECT_EQ(form->imgMain->picture().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(form->imgBak->picture().pixelColor(0, 0), QColor(Qt::red));
    // The window keeps the text page in front; a picture capture only updates the picture page
    // behind it.
    EXPECT_TRUE(form->fmImg->isHidden()) << "a capture never switches pages";
    EXPECT_FALSE(form->fmTxt->isHidden());

    copyPicture(solid(Qt::red, QSize(5, 7)));
    EXPECT_EQ(labels(form->lstImg), (QStringList{t("图像00"), t("图像01")}));
    EXPECT_EQ(form->lstImg->currentRow(), 1);

    // A transparent picture is shown on white, as the cache holds it.
    QImage clear(2, 2, QImage::Format_ARGB32);
    // Fully transparent red: it is shown as white because what is shown matches the cache, where
    // transparency is flattened on white.
    clear.fill(qRgba(255, 0, 0, 0));
    copyPicture(clear);
    EXPECT_EQ(form->imgMain->picture().pixelColor(0, 0), QColor(Qt::white));
}
