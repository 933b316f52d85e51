// SPDX-License-Identifier: GPL-3.0-or-later
// The picture on show after a capture comes from memory, not read back from the cache file just
// written; any other picture is read from its file as the file is now, never a stale copy.
#include "CaptureFixture.h"
#include "TestSettings.h"

#include <QFile>

using namespace Module1;
using namespace Running;

class PictureReload : public HistoryFixture {};

TEST_F(PictureReload, TheJustCapturedPictureComesFromMemoryOthersFromTheirFileAsItIsNow) {
    copyPicture(solid(Qt::red, QSize(40, 30)));
    const QString file = funCacheFile(funImgLabel(0));
    ASSERT_TRUE(QFile::exists(file));
    // Rewritten by someone else meanwhile: the picture just captured is what it was.
    ASSERT_TRUE(solid(Qt::blue, QSize(50, 30)).save(file, "BMP"));
    EXPECT_EQ(history().picture(0).pixelColor(0, 0), QColor(Qt::red));

    // Once another picture came, the first one is read from its file: the file as it is now.
    copyPicture(solid(Qt::green, QSize(40, 30)));
    EXPECT_EQ(history().picture(0).size(), QSize(50, 30));
    EXPECT_EQ(history().picture(0).pixelColor(0, 0), QColor(Qt::blue));
    // A deleted file gives no picture rather than an old one.
    QFile::remove(file);
    EXPECT_TRUE(history().picture(0).isNull());
    EXPECT_EQ(history().picture(1).pixelColor(0, 0), QColor(Qt::green));
}
