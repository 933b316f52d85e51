#include "CaptureFixture.h"

#include <cerrno>
#include <cstring>

#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>

using namespace Module1;

namespace {
QString t(const char* s) {
    return QString::fromUtf8(s);
}
// A distinct colour per number, so a cache file tells which picture it holds.
QColor shade(int i) {
    return QColor(i % 256, (i * 7) % 256, 200);
}
} // namespace

class PictureCapture : public CaptureFixture {
protected:
    QImage cached(const QString& label) const {
        return QImage(path(QStringLiteral("data/image/temp/") + label + QStringLiteral(".bmp")));
    }
    void copyShades(int from, int to) {
        for (int i = from; i <= to; ++i)
            copyImage(solid(shade(i)));
    }
};

TEST_F(PictureCapture, FirstPictureIsCachedListedSelectedAndShown) {
    ASSERT_FALSE(QFileInfo::exists(path(QStringLiteral("data")))) << "the cache folder starts missing";
    copyImage(solid(Qt::red, QSize(5, 7)));

    EXPECT_EQ(labels(form->lstImg), QStringList{t("图像00")});
    EXPECT_EQ(form->lstImg->currentRow(), 0);
    EXPECT_EQ(history().img().count, 1);
    QImageReader reader(path(t("data/image/temp/图像00.bmp")));
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    const QImage file = reader.read();
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(file.size(), QSize(5, 7));
    EXPECT_EQ(file.pixelColor(2, 3), QColor(Qt::red));
    EXPECT_EQ(form->imgMain->picture().size(), QSize(5, 7));
    EXPECT_EQ(form->imgMain->picture().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(form->imgBak->picture().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(form->fmImg->isHidden()) << "a capture never switches pages";
    EXPECT_FALSE(form->fmTxt->isHidden());

    // Pictures have no duplicate check.
    copyImage(solid(Qt::red, QSize(5, 7)));
    EXPECT_EQ(labels(form->lstImg), (QStringList{t("图像00"), t("图像01")}));
    EXPECT_EQ(form->lstImg->currentRow(), 1);
    EXPECT_FALSE(cached(t("图像01")).isNull());
}

TEST_F(PictureCapture, TransparentPartsAreCachedOnWhite) {
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 0));   // transparent, red underneath
    picture.setPixel(1, 0, qRgba(0, 0, 0, 0));     // transparent, black underneath
    picture.setPixel(2, 0, qRgba(0, 0, 255, 255)); // opaque blue
    picture.setPixel(3, 0, qRgba(0, 0, 0, 128));   // half-transparent black
    copyImage(picture);

    const QImage file = cached(t("图像00"));
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(file.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(file.pixelColor(1, 0), QColor(Qt::white));
    EXPECT_EQ(file.pixelColor(2, 0), QColor(Qt::blue));
    const QColor half = file.pixelColor(3, 0);
    EXPECT_NEAR(half.red(), 127, 2);
    EXPECT_EQ(half.red(), half.blue());
    // What the box shows is what the cache holds.
    EXPECT_EQ(form->imgMain->picture().pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(PictureCapture, DataThatDoesNotDecodeTakesNoNumber) {
    clip.offered = {QStringLiteral("image/png")};
    clip.image = QImage(); // offered, but the bytes are no picture
    notice();
    EXPECT_EQ(form->lstImg->count(), 0);
    EXPECT_EQ(history().img().count, 0);

    copyImage(solid(Qt::green));
    EXPECT_EQ(labels(form->lstImg), QStringList{t("图像00")});
}

TEST_F(PictureCapture, UnwritableCacheStillNumbersThePicture) {
    // The cache folder's place is taken by a file, so neither the folder nor the picture can be made.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("data/image"))));
    QFile block(path(QStringLiteral("data/image/temp")));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();

    copyImage(solid(Qt::red));
    copyImage(solid(Qt::blue));
    EXPECT_EQ(labels(form->lstImg), (QStringList{t("图像00"), t("图像01")}));
    EXPECT_EQ(history().img().count, 2);
    // The pictures stay in memory: each row still shows its own.
    form->lstImg->setCurrentRow(0);
    EXPECT_EQ(form->imgMain->picture().pixelColor(0, 0), QColor(Qt::red));
    // Told once for the streak, with the system's reason.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))))
        << qPrintable(messages[0].text);
}

TEST_F(PictureCapture, OverwriteWrapsTo00AndReplacesItsCacheFile) {
    copyShades(0, 99);
    EXPECT_EQ(form->lstImg->item(99)->text(), t("图像99"));
    EXPECT_EQ(history().img().count, 0);
    EXPECT_EQ(filesIn(QStringLiteral("data/image/temp")).size(), 100);

    copyImage(solid(Qt::black));
    ASSERT_EQ(form->lstImg->count(), 101);
    EXPECT_EQ(form->lstImg->item(100)->text(), t("图像00"));
    EXPECT_EQ(form->lstImg->currentRow(), 0);
    EXPECT_EQ(cached(t("图像00")).pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(cached(t("图像01")).pixelColor(0, 0), shade(1));
    EXPECT_EQ(form->imgMain->picture().pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(history().img().count, 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PictureCapture, AutoArchiveCopiesEveryPictureAndEmptiesTheHistory) {
    autoSave = true;
    copyShades(0, 99);
    settle();

    const QStringList archived = filesIn(QStringLiteral("data/image"));
    ASSERT_EQ(archived.size(), 100);
    for (int n : {0, 7, 10, 99}) {
        const QString name = fixedStamp() + QString::number(n) + QStringLiteral(".bmp");
        EXPECT_TRUE(archived.contains(name)) << qPrintable(name);
        EXPECT_EQ(QImage(path(QStringLiteral("data/image/") + name)).pixelColor(0, 0), shade(n));
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(history().img().count, 0);
    EXPECT_EQ(form->lstImg->count(), 0);
    EXPECT_TRUE(form->imgMain->picture().isNull());
    EXPECT_TRUE(form->imgBak->picture().isNull());

    copyImage(solid(Qt::black));
    EXPECT_EQ(labels(form->lstImg), QStringList{t("图像00")});
    EXPECT_EQ(cached(t("图像00")).pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(history().img().count, 1);
}

TEST_F(PictureCapture, FailedAutoArchiveIsShownOnceAndThePicturesAreHeld) {
    autoSave = true;
    imgPath = blockedFolder();
    copyShades(0, 99);
    settle();

    // A folder that cannot be made is reported once, naming it, not once per picture.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(t("系统错误!")));
    EXPECT_TRUE(messages[0].text.contains(imgPath)) << qPrintable(messages[0].text);
    EXPECT_EQ(history().img().count, 0);
    EXPECT_EQ(form->lstImg->count(), 0);
    EXPECT_EQ(history().outbox().heldPictures(), 100);

    // The next picture takes 00 without touching the held ones.
    copyImage(solid(Qt::black));
    settle();
    EXPECT_EQ(labels(form->lstImg), QStringList{t("图像00")});
    EXPECT_EQ(cached(t("图像00")).pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(history().outbox().heldPictures(), 100);
    EXPECT_EQ(messages.size(), 1u);
}
