#include "CaptureFixture.h"

#include "history/ArchiveWriter.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <unistd.h>

using namespace Module1;

namespace {
QString t(const char* s) {
    return QString::fromUtf8(s);
}
QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class ArchiveWriter : public CaptureFixture {
protected:
    // Cache files 图像NN.bmp holding distinct bytes.
    void cache(std::initializer_list<int> numbers) {
        ASSERT_TRUE(QDir().mkpath(imageCacheFolder()));
        for (int n : numbers)
            ASSERT_TRUE(solid(QColor(n, 0, 0)).save(funCacheFile(funImgLabel(n)), "BMP"));
    }
    QString archived(const QString& name) const { return imgPath + QLatin1Char('/') + name; }
};

TEST_F(ArchiveWriter, ShowErrIsACriticalBoxWithTheApplicationTitle) {
    funShowErr(t("磁盘已满"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(messages[0].title, t("Zepa超级剪贴板"));
    EXPECT_EQ(messages[0].text, t("系统错误!磁盘已满"));
}

TEST_F(ArchiveWriter, PageNamesNeverReplaceAnEarlierPage) {
    txtPath = path(QStringLiteral("deep/er/text")); // missing folders are made
    txtData[0] = t("first");
    ASSERT_TRUE(funSaveTxt(0, 0, txtPath));
    txtData[0] = t("second");
    ASSERT_TRUE(funSaveTxt(0, 0, txtPath));
    ASSERT_TRUE(funSaveTxt(0, 0, txtPath));

    EXPECT_EQ(filesIn(QStringLiteral("deep/er/text")),
              (QStringList{fixedStamp() + QStringLiteral("-2.htm"), fixedStamp() + QStringLiteral("-3.htm"),
                           fixedStamp() + QStringLiteral(".htm")}));
    EXPECT_TRUE(
        readAll(txtPath + QLatin1Char('/') + fixedStamp() + QStringLiteral(".htm")).contains("first<br>"));
    EXPECT_TRUE(
        readAll(txtPath + QLatin1Char('/') + fixedStamp() + QStringLiteral("-2.htm")).contains("second<br>"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ArchiveWriter, PageThatCannotBeWrittenIsReportedAndFails) {
    struct Case {
        const char* name;
        QString folder;
        QString named; // what the message must name
    };
    const QString blocked = blockedFolder();
    std::vector<Case> cases = {
        {"empty folder setting", QString(), QString()},
        {"folder cannot be made", blocked, blocked},
    };
    const QString readOnly = path(QStringLiteral("readonly"));
    if (geteuid() != 0) { // root writes anywhere, so the permission case only means something for users
        QDir().mkpath(readOnly);
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        cases.push_back({"read-only folder", readOnly, readOnly + QLatin1Char('/') + fixedStamp()});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        EXPECT_FALSE(funSaveTxt(0, 0, c.folder));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(messages[0].text.startsWith(t("系统错误!")));
        EXPECT_GT(messages[0].text.size(), t("系统错误!").size()) << "the reason is given";
        EXPECT_TRUE(messages[0].text.contains(c.named)) << qPrintable(messages[0].text);
    }
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/") + fixedStamp() + QStringLiteral(".htm")))
        << "an empty setting is not the filesystem root";
}

TEST_F(ArchiveWriter, PictureCopiesAreNamedByStampAndNumber) {
    imgPath = path(QStringLiteral("pictures/archive")); // missing folders are made
    cache({0, 1, 2, 10});
    ASSERT_TRUE(funSaveImg(0, 2, imgPath));
    ASSERT_TRUE(funSaveImg(10, 10, imgPath));
    const QStringList expected{fixedStamp() + QStringLiteral("0.bmp"), fixedStamp() + QStringLiteral("1.bmp"),
                               fixedStamp() + QStringLiteral("10.bmp"),
                               fixedStamp() + QStringLiteral("2.bmp")};
    ASSERT_EQ(filesIn(QStringLiteral("pictures/archive")), expected);
    for (int n : {0, 1, 2, 10})
        EXPECT_EQ(readAll(archived(fixedStamp() + QString::number(n) + QStringLiteral(".bmp"))),
                  readAll(funCacheFile(funImgLabel(n))))
            << "byte copy of number " << n;
    EXPECT_TRUE(messages.empty());

    // Taken names are kept; the new copy goes to the first free NAME-k.
    const QByteArray before = readAll(archived(fixedStamp() + QStringLiteral("1.bmp")));
    ASSERT_TRUE(solid(Qt::blue).save(funCacheFile(funImgLabel(1)), "BMP"));
    ASSERT_TRUE(funSaveImg(1, 1, imgPath));
    EXPECT_EQ(readAll(archived(fixedStamp() + QStringLiteral("1.bmp"))), before);
    EXPECT_EQ(readAll(archived(fixedStamp() + QStringLiteral("1-2.bmp"))),
              readAll(funCacheFile(funImgLabel(1))));

    EXPECT_TRUE(funSaveImg(0, -1, imgPath)) << "an empty range copies nothing";
    EXPECT_EQ(filesIn(QStringLiteral("pictures/archive")).size(), 5);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ArchiveWriter, MissingCacheFileIsNamedAndTheRestAreCopied) {
    cache({0, 2});
    EXPECT_FALSE(funSaveImg(0, 2, imgPath));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(messages[0].text.startsWith(t("系统错误!")));
    EXPECT_TRUE(messages[0].text.contains(t("图像01.bmp"))) << qPrintable(messages[0].text);
    EXPECT_EQ(filesIn(QStringLiteral("data/image")),
              (QStringList{fixedStamp() + QStringLiteral("0.bmp"), fixedStamp() + QStringLiteral("2.bmp")}));
}

TEST_F(ArchiveWriter, PictureCopiesToAFolderThatCannotBeUsedFailWithOneMessage) {
    cache({0, 1});
    for (const QString& folder : {QString(), blockedFolder()}) {
        SCOPED_TRACE(qPrintable(folder));
        messages.clear();
        EXPECT_FALSE(funSaveImg(0, 1, folder));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.startsWith(t("系统错误!2 张图片无法保存：")))
            << qPrintable(messages[0].text);
        if (!folder.isEmpty()) {
            EXPECT_TRUE(messages[0].text.contains(folder)) << qPrintable(messages[0].text);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/") + fixedStamp() + QStringLiteral("0.bmp")));
}
