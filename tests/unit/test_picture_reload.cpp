// SPDX-License-Identifier: GPL-3.0-or-later
// The picture box skips reading back the cache file it has just written, but never shows a stale
// picture: a file changed on disk, or a box that shows something else by now, loads again.
#include "Pictures.h"
#include "mainwindow/PictureBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QImage filled(QColor colour, QSize size = QSize(40, 30)) {
    return Pictures::solid(colour, size);
}
} // namespace

TEST(PictureReload, SkipsOnlyTheUnchangedFileJustWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("图像00.bmp"));
    PictureBox box;
    box.setPicture(filled(Qt::red));
    ASSERT_TRUE(box.picture().save(file, "BMP"));
    box.noteSaved(file);

    // Unchanged: the same picture stays on show without a read.
    const qint64 key = box.picture().cacheKey();
    EXPECT_TRUE(box.loadPicture(file));
    EXPECT_EQ(box.picture().cacheKey(), key);

    // Rewritten by someone else (another size, a later time): it is read.
    ASSERT_TRUE(filled(Qt::blue, QSize(50, 30)).save(file, "BMP"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    f.close();
    EXPECT_TRUE(box.loadPicture(file));
    EXPECT_EQ(box.picture().pixelColor(0, 0), QColor(Qt::blue));
}

TEST(PictureReload, ABoxShowingAnotherPictureLoadsTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("图像01.bmp"));
    PictureBox box;
    box.setPicture(filled(Qt::green));
    ASSERT_TRUE(box.picture().save(file, "BMP"));
    box.noteSaved(file);
    box.setPicture(filled(Qt::yellow));
    EXPECT_TRUE(box.loadPicture(file));
    EXPECT_EQ(box.picture().pixelColor(0, 0), QColor(Qt::green));

    // A deleted file leaves the box as it was.
    QFile::remove(file);
    box.noteSaved(file);
    EXPECT_FALSE(box.loadPicture(file));
    EXPECT_EQ(box.picture().pixelColor(0, 0), QColor(Qt::green));
}
