// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptureFixture.h"
#include "TestSettings.h"

#include "desktop/MessageBox.h"
#include "history/ArchiveWriter.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <unistd.h>

using namespace Module1;
using namespace Running;

namespace {
QString t(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

class ArchiveWriting : public HistoryFixture {
protected:
    // Cache files 图像NN.bmp holding distinct bytes.
    void cache(std::initializer_list<int> numbers) {
        // Each number n gets a solid picture whose red value is n, so every cache file has its own
        // bytes.
        ASSERT_TRUE(QDir().mkpath(imageCacheFolder()));
        for (int n : numbers)
            ASSERT_TRUE(solid(QColor(n, 0, 0)).save(funCacheFile(funImgLabel(n)), "BMP"));
    }
    // Path of an archived picture in the current picture folder.
    QString archived(const QString& name) const { return imgPath + QLatin1Char('/') + name; }
    // The writer's answers: empty when everything was written, else what failed.
    QString saveTxt(int first, int last, const QString& folder) {
        return history().saveTexts(funRange(first, last), folder);
    }
    QStringList saveImg(int first, int last, const QString& folder) {
        return history().savePictures(funRange(first, last), folder);
    }
};

TEST_F(ArchiveWriting, ShowErrIsACriticalBoxWithTheApplicationTitle) {
    // funShowErr shows one critical box under the application title, with its text after a fixed
    // prefix.
    funShowErr(t("磁盘已满"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(messages[0].title, t("Zepa超级剪贴板"));
    EXPECT_EQ(messages[0].text, t("系统错误!磁盘已满"));
}

TEST_F(ArchiveWriting, PageNamesNeverReplaceAnEarlierPage) {
    txtPath = path(QStringLiteral("deep/er/text")); // missing folders are made
    history().setText(0, t("first"));
    ASSERT_EQ(saveTxt(0, 0, txtPath), QString());
    history().setText(0, t("second"));
    ASSERT_EQ(saveTxt(0, 0, txtPath), QString());
    ASSERT_EQ(saveTxt(0, 0, txtPath), QString());

    // Three saves at one stamp give STAMP.htm, then -2 and -3; the expected list is in byte order,
    // where '-' comes before '.'.
    EXPECT_EQ(filesIn(path(QStringLiteral("deep/er/text"))),
              (QStringList{fixedStamp() + QStringLiteral("-2.htm"), fixedStamp() + QStringLiteral("-3.htm"),
                           fixedStamp() + QStringLiteral(".htm")}));
    // The first page still holds first, so a later save never overwrote it.
    EXPECT_TRUE(
        readAll(txtPath + QLatin1Char('/') + fixedStamp() + QStringLiteral(".htm")).contains("first<br>"));
    EXPECT_TRUE(
        readAll(txtPath + QLatin1Char('/') + fixedStamp() + QStringLiteral("-2.htm")).contains("second<br>"));
    EXPECT_TRUE(messages.empty());
}

// Each folder setting that cannot take a page gives a non-empty reason naming the folder or path
// involved; an empty setting names nothing.
TEST_F(ArchiveWriting, PageThatCannotBeWrittenIsReportedAndFails) {
    struct Case {
        const char* name;
        QString folder;
        QString named; // what the error must name
    };
    const QString blocked = uncreatableFolder();
    std::vector<Case> cases = {
        {"empty folder setting", QString(), QString()},
        {"folder cannot be made", blocked, blocked},
    };
    const QString readOnly = path(QStringLiteral("readonly"));
    if (geteuid() != 0) { // root writes anywhere, so the permission case only means something for users
        QDir().mkpath(readOnly);
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // For a read-only folder the error must name the page path, the folder plus the stamp.
        cases.push_back({"read-only folder", readOnly, readOnly + QLatin1Char('/') + fixedStamp()});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // saveTxt is given the folder directly; txtPath plays no part here.
        const QString error = saveTxt(0, 0, c.folder);
        EXPECT_FALSE(error.isEmpty()) << "the reason is given";
        EXPECT_TRUE(error.contains(c.named)) << qPrintable(error);
    }
    EXPECT_TRUE(messages.empty()) << "the writer shows nothing itself";
    // Gives write back so the temporary folder can be cleaned up.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/") + fixedStamp() + QStringLiteral(".htm")))
        << "an empty setting is not the filesystem root";
}

TEST_F(ArchiveWriting, PictureCopiesAreNamedByStampAndNumber) {
    imgPath = path(QStringLiteral("pictures/archive")); // missing folders are made
    cache({0, 1, 2, 10});
    ASSERT_EQ(saveImg(0, 2, imgPath), QStringList());
    ASSERT_EQ(saveImg(10, 10, imgPath), QStringList());
    // Copies are stamp plus number plus .bmp with no padding, and the list sorts 10 before 2 as
    // strings.
    const QStringList expected{fixedStamp() + QStringLiteral("0.bmp"), fixedStamp() + QStringLiteral("1.bmp"),
                               fixedStamp() + QStringLiteral("10.bmp"),
                               fixedStamp() + QStringLiteral("2.bmp")};
    ASSERT_EQ(filesIn(path(QStringLiteral("pictures/archive"))), expected);
    // Each copy must match, byte for byte, the cache file of the same number.
    for (int n : {0, 1, 2, 10})
        EXPECT_EQ(readAll(archived(fixedStamp() + QString::number(n) + QStringLiteral(".bmp"))),
                  readAll(funCacheFile(funImgLabel(n))))
            << "byte copy of number " << n;
    EXPECT_TRUE(messages.empty());

    // Taken names are kept; the new copy goes to the first free NAME-k.
    const QByteArray before = readAll(archived(fixedStamp() + QStringLiteral("1.bmp")));
    // A blue picture replaces cache file 1, so the new copy differs from the one already archived.
    ASSERT_TRUE(solid(Qt::blue).save(funCacheFile(funImgLabel(1)), "BMP"));
    ASSERT_EQ(saveImg(1, 1, imgPath), QStringList());
    EXPECT_EQ(readAll(archived(fixedStamp() + QStringLiteral("1.bmp"))), before);
    EXPECT_EQ(readAll(archived(fixedStamp() + QStringLiteral("1-2.bmp"))),
              readAll(funCacheFile(funImgLabel(1))));

    EXPECT_EQ(saveImg(0, -1, imgPath), QStringList()) << "an empty range copies nothing";
    // Five files: the copies of 0, 1, 2 and 10, plus the 1-2 copy.
    EXPECT_EQ(filesIn(path(QStringLiteral("pictures/archive"))).size(), 5);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ArchiveWriting, MissingCacheFileIsNamedAndTheRestAreCopied) {
    cache({0, 2});
    // Number 1 has no cache file: one error names 图像01.bmp, and 0 and 2 are still copied.
    const QStringList errors = saveImg(0, 2, imgPath);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(t("图像01.bmp"))) << qPrintable(errors[0]);
    EXPECT_EQ(filesIn(path(QStringLiteral("data/image"))),
              (QStringList{fixedStamp() + QStringLiteral("0.bmp"), fixedStamp() + QStringLiteral("2.bmp")}));
}

// An empty folder and one that cannot be made each give a single message for both pictures,
// opening with the count 2.
TEST_F(ArchiveWriting, PictureCopiesToAFolderThatCannotBeUsedFailWithOneMessage) {
    cache({0, 1});
    for (const QString& folder : {QString(), uncreatableFolder()}) {
        SCOPED_TRACE(qPrintable(folder));
        const QStringList errors = saveImg(0, 1, folder);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith(t("2 张图片无法保存："))) << qPrintable(errors[0]);
        if (!folder.isEmpty()) {
            // Only a non-empty folder can be named in the message.
            EXPECT_TRUE(errors[0].contains(folder)) << qPrintable(errors[0]);
        }
    }
    // With an empty setting no copy may land in the filesystem root.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/") + fixedStamp() + QStringLiteral("0.bmp")));
}
