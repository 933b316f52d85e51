// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileSys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes one byte, so the file is not empty.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

QStringList filesIn(const QString& folder) {
    // Folders are listed too, so a folder whose name matches the pattern would show if it were
    // removed.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

TEST(FileSys, DeletesEveryMatchAndGoesOnPastAProtectedFile) {
    QTemporaryDir dir;
    const QString d = dir.path();
    for (const char* name :
         {"图像00.bmp", "图像01.bmp", "图像02.bmp", "图像03.bmp", "notes.txt", "图像04.png"})
        touch(d + QLatin1Char('/') + QString::fromUtf8(name));
    // This folder matches *.bmp but is not a file, so it is neither deleted nor counted.
    ASSERT_TRUE(QDir(d).mkdir(QStringLiteral("folder.bmp")));
    // Read-only in the middle of the matches: an unforced delete leaves it, and the files after
    // it still go.
    ASSERT_TRUE(QFile::setPermissions(d + QStringLiteral("/图像01.bmp"),
                                      QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    // Of the five .bmp names, the folder is skipped and the read-only 01 file is kept. That leaves
    // 00, 02 and 03, a count of 3. The .png file never matches.
    EXPECT_EQ(FileSys().DeleteFile(d + QStringLiteral("/*.bmp")), 3);
    EXPECT_EQ(filesIn(d), (QStringList{QStringLiteral("folder.bmp"), QStringLiteral("notes.txt"),
                                       QStringLiteral("图像01.bmp"), QStringLiteral("图像04.png")}));
}

TEST(FileSys, PatternsThatMatchNothingDeleteNothing) {
    QTemporaryDir dir;
    const QString d = dir.path();
    touch(d + QStringLiteral("/keep.txt"));
    const QString patterns[] = {
        d + QStringLiteral("/*.bmp"),         // no match
        d + QStringLiteral("/"),              // no file-name part
        d + QStringLiteral("/missing/*.txt"), // no such folder
        QString(),
    };
    // Each of these patterns must give a count of 0, even the empty one.
    for (const QString& p : patterns)
        EXPECT_EQ(FileSys().DeleteFile(p), 0) << p.toStdString();
    EXPECT_EQ(filesIn(d), QStringList{QStringLiteral("keep.txt")});
}

// The brackets, * and ? in this folder name are not expanded as a glob. If they were, the pattern
// could also reach the nearby folder with the plain name.
TEST(FileSys, WildcardCharactersInTheFolderAreTakenLiterally) {
    QTemporaryDir dir;
    const QString odd = dir.path() + QStringLiteral("/a [x] *y? 数据");
    const QString near = dir.path() + QStringLiteral("/a x y 数据");
    ASSERT_TRUE(QDir().mkpath(odd));
    ASSERT_TRUE(QDir().mkpath(near));
    touch(odd + QStringLiteral("/1.bmp"));
    touch(near + QStringLiteral("/2.bmp"));
    // A count of 1 shows that only the file in the odd folder was deleted.
    EXPECT_EQ(FileSys().DeleteFile(odd + QStringLiteral("/*.bmp")), 1);
    EXPECT_TRUE(filesIn(odd).isEmpty());
    EXPECT_EQ(filesIn(near), QStringList{QStringLiteral("2.bmp")});
}

} // namespace
