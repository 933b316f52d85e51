// SPDX-License-Identifier: GPL-3.0-or-later
// What the history does when the disk lets it down: every archive page, picture copy and cache
// file goes through the file writer, here a double whose devices fail on purpose.
#include "CaptureFixture.h"
#include "TestSettings.h"

#include <cerrno>

using namespace Module1;
using namespace Running;
using Fault = FailingDisk::Fault;

namespace {

QString t(const char* s) {
    return QString::fromUtf8(s);
}

// One way a write goes wrong.
struct WriteFault {
    const char* name;
    bool folder;  // the folder cannot be made (nothing is opened at all)
    Fault fault;  // else what the file does
    qint64 bytes; // for WriteAfter: what the device takes before it fails
    int err;      // the reason the error text must give
};

const WriteFault kFaults[] = {
    {"folder cannot be made", true, Fault::None, 0, EACCES},
    {"file cannot be opened", false, Fault::Open, 0, EACCES},
    {"disk full at the first byte", false, Fault::WriteAfter, 0, ENOSPC},
    {"disk full after 20 bytes", false, Fault::WriteAfter, 20, ENOSPC},
    {"commit fails", false, Fault::Commit, 0, EIO},
};

} // namespace

class WriteFailures : public HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        // Archive folders of their own, so a planted folder fault never reaches the image cache.
        txtPath = path(QStringLiteral("archive/text"));
        imgPath = path(QStringLiteral("archive/pictures"));
    }
    void TearDown() override {
        files.heal();
        HistoryFixture::TearDown();
    }
    // A fresh history and empty folders, the writer healed.
    void fresh() {
        files.heal();
        restart();
        QDir(path(QStringLiteral("archive"))).removeRecursively();
        QDir(imageCacheFolder()).removeRecursively();
    }
    // Plants f for files whose path contains filePart, or for folders whose path contains folderPart.
    void plant(const WriteFault& f, const QString& filePart, const QString& folderPart) {
        if (f.folder)
            files.failFolders(folderPart);
        else
            files.failFiles(filePart, f.fault, f.bytes);
    }
    void copyTexts(int from, int to) {
        for (int i = from; i <= to; ++i)
            copyText(QStringLiteral("text %1").arg(i));
    }
    void copyShades(int from, int to) {
        for (int i = from; i <= to; ++i)
            copyPicture(solid(shade(i)));
    }
    QString page() const { return txtPath + QLatin1Char('/') + fixedStamp() + QStringLiteral(".htm"); }
    QString copyName(int number) const {
        return fixedStamp() + QString::number(number) + QStringLiteral(".bmp");
    }
};

TEST_F(WriteFailures, APageThatIsNotWrittenWholeIsReportedAndDeletesNothing) {
    for (const WriteFault& f : kFaults) {
        SCOPED_TRACE(f.name);
        fresh();
        copyTexts(0, 1);
        plant(f, QStringLiteral(".htm"), QStringLiteral("archive/text"));
        const int struck = files.struck();

        // Saved on command: the error names the page (or the folder) and the reason.
        const QString error = history().saveTexts(funHistoryOrder(2, false), txtPath);
        EXPECT_GT(files.struck(), struck) << "the fault was reached";
        EXPECT_TRUE(error.contains(f.folder ? txtPath : page())) << qPrintable(error);
        if (!f.folder) {
            EXPECT_TRUE(error.contains(FailingDisk::reason(f.err))) << qPrintable(error);
        }
        EXPECT_EQ(everythingIn(txtPath), QStringList()) << "no page, whole or part, under any name";
        EXPECT_EQ(history().txt().count, 2);
        EXPECT_EQ(history().text(0), QStringLiteral("text 0"));

        // Archived automatically when the history is full: told, and the hundred texts are held
        // for a later try while the history starts again at 00.
        autoSave = true;
        copyTexts(2, 99);
        autoSave = false;
        ASSERT_EQ(archiveErrors.size(), 1);
        EXPECT_TRUE(archiveErrors[0].contains(f.folder ? txtPath : page())) << qPrintable(archiveErrors[0]);
        EXPECT_FALSE(history().txt().wrapped) << "nothing held is overwritten";
        EXPECT_EQ(history().outbox().heldTexts(), 100);
        EXPECT_EQ(everythingIn(txtPath), QStringList());

        // Once the disk is mended, the next capture writes what was held.
        files.heal();
        copyTexts(500, 500);
        EXPECT_EQ(filesIn(txtPath), QStringList{fixedStamp() + QStringLiteral(".htm")});
    }
}

TEST_F(WriteFailures, AHalfPictureCopyIsRemovedAndTheOtherCopiesAreMade) {
    for (const WriteFault& f : kFaults) {
        SCOPED_TRACE(f.name);
        fresh();
        copyShades(0, 2);
        // Only the copy of picture 1 fails (or the whole folder).
        plant(f, copyName(1), QStringLiteral("archive/pictures"));
        const int struck = files.struck();

        const QStringList errors = history().savePictures(funHistoryOrder(3, false), imgPath);
        EXPECT_GT(files.struck(), struck) << "the fault was reached";
        ASSERT_EQ(errors.size(), 1);
        if (f.folder) {
            EXPECT_TRUE(errors[0].startsWith(t("3 张图片无法保存："))) << qPrintable(errors[0]);
            EXPECT_TRUE(errors[0].contains(imgPath)) << qPrintable(errors[0]);
            EXPECT_EQ(everythingIn(imgPath), QStringList());
        } else {
            EXPECT_TRUE(errors[0].contains(copyName(1))) << qPrintable(errors[0]);
            EXPECT_TRUE(errors[0].contains(t("图像01.bmp"))) << qPrintable(errors[0]);
            EXPECT_TRUE(errors[0].contains(FailingDisk::reason(f.err))) << qPrintable(errors[0]);
            // Nothing under the failed copy's name, and no temporary left beside the good ones.
            EXPECT_EQ(everythingIn(imgPath), (QStringList{copyName(0), copyName(2)}));
            for (int n : {0, 2})
                EXPECT_EQ(readAll(imgPath + QLatin1Char('/') + copyName(n)),
                          readAll(funCacheFile(funImgLabel(n))));
        }
        EXPECT_EQ(history().img().count, 3);
        EXPECT_EQ(filesIn(imageCacheFolder()).size(), 3) << "the cache is left alone";
    }
}

// A full picture history whose archive fails is announced and its pictures are held. (Two faults only: each
// case takes a hundred captures.)
TEST_F(WriteFailures, AFullPictureHistoryWhoseArchiveFailsIsNotEmptied) {
    for (const WriteFault& f : {kFaults[0], kFaults[3]}) {
        SCOPED_TRACE(f.name);
        fresh();
        plant(f, copyName(1), QStringLiteral("archive/pictures"));
        autoSave = true;
        copyShades(0, 99);
        autoSave = false;
        ASSERT_EQ(archiveErrors.size(), 1);
        EXPECT_TRUE(archiveErrors[0].contains(f.folder ? imgPath : copyName(1)))
            << qPrintable(archiveErrors[0]);
        EXPECT_FALSE(history().img().wrapped) << "nothing held is overwritten";
        EXPECT_EQ(history().outbox().heldPictures(), f.folder ? 100 : 1);
        const QStringList archived = everythingIn(imgPath);
        EXPECT_EQ(archived.size(), f.folder ? 0 : 99);
        EXPECT_FALSE(archived.contains(copyName(1)));
    }
}

TEST_F(WriteFailures, AFailedCacheWriteLeavesNoOlderPictureUnderItsLabel) {
    const QString cache00 = funCacheFile(t("图像00"));
    for (const WriteFault& f : kFaults) {
        SCOPED_TRACE(f.name);
        fresh();
        // Saving all pictures empties the history but keeps the cache: the next picture is 00 again.
        copyPicture(solid(Qt::red));
        copyPicture(solid(Qt::green));
        history().emptyPictures();
        ASSERT_TRUE(QFile::exists(cache00));
        plant(f, t("图像00.bmp"), QStringLiteral("image/temp"));
        const int struck = files.struck();

        copyPicture(solid(Qt::black));
        EXPECT_GT(files.struck(), struck) << "the fault was reached";
        EXPECT_EQ(notices.last(), t("picture 0 at 0")) << "the picture is numbered all the same";
        EXPECT_FALSE(QFile::exists(cache00)) << "the red picture is gone with its label";
        EXPECT_EQ(everythingIn(imageCacheFolder()), QStringList{t("图像01.bmp")}) << "no temporary is left";
        EXPECT_EQ(history().picture(0).pixelColor(0, 0), QColor(Qt::black)) << "shown from memory";

        // Kept for its entry: once the cache takes files again, entry 00 is the black picture,
        // never the old red one.
        files.heal();
        copyPicture(solid(Qt::blue));
        EXPECT_EQ(history().picture(0).pixelColor(0, 0), QColor(Qt::black));
        EXPECT_EQ(QImage(funCacheFile(t("图像01"))).pixelColor(0, 0), QColor(Qt::blue));
    }
}

// The same failures through the window's save commands: an error box, and every entry stays.
class WriteFailuresShown : public CaptureFixture {
protected:
    WriteFailuresShown() : CaptureFixture(Through::Monitor) {}
    void SetUp() override {
        CaptureFixture::SetUp();
        txtPath = path(QStringLiteral("archive/text"));
        imgPath = path(QStringLiteral("archive/pictures"));
    }
    void TearDown() override {
        files.heal();
        CaptureFixture::TearDown();
    }
};

TEST_F(WriteFailuresShown, SaveCommandsShowTheErrorAndKeepEveryEntry) {
    const struct {
        const char* command;
        void (frmMain::*handler)();
        bool texts; // which history the failure hits
    } commands[] = {
        {"保存所有文本", &frmMain::menuSaveAllTxt_Click, true},
        {"保存所有图片", &frmMain::menuSaveAllImg_Click, false},
        {"保存所有文本和图片, texts fail", &frmMain::menuSave_Click, true},
        {"保存所有文本和图片, pictures fail", &frmMain::menuSave_Click, false},
    };
    for (const auto& c : commands) {
        for (const WriteFault& f : kFaults) {
            SCOPED_TRACE(std::string(c.command) + ", " + f.name);
            files.heal();
            restart();
            messages.clear();
            copyText(QStringLiteral("alpha"));
            copyText(QStringLiteral("beta"));
            copyPicture(solid(Qt::red));
            copyPicture(solid(Qt::blue));
            const QString folder =
                c.texts ? QStringLiteral("archive/text") : QStringLiteral("archive/pictures");
            const QString file = c.texts ? QStringLiteral(".htm") : fixedStamp() + QStringLiteral("1.bmp");
            if (f.folder)
                files.failFolders(folder);
            else
                files.failFiles(file, f.fault, f.bytes);

            (form.get()->*c.handler)();
            settle();

            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
            EXPECT_TRUE(messages[0].text.startsWith(t("系统错误!"))) << qPrintable(messages[0].text);
            if (!f.folder) {
                EXPECT_TRUE(messages[0].text.contains(FailingDisk::reason(f.err)))
                    << qPrintable(messages[0].text);
            }
            EXPECT_EQ(tip(), t("就绪"));
            if (c.texts) {
                EXPECT_EQ(history().txt().count, 2);
                EXPECT_EQ(labels(form->lstTxt), (QStringList{t("文本00"), t("文本01")}));
                EXPECT_EQ(form->txtMain->text(), QStringLiteral("beta"));
                EXPECT_EQ(everythingIn(txtPath), QStringList());
            } else {
                EXPECT_EQ(history().img().count, 2);
                EXPECT_EQ(labels(form->lstImg), (QStringList{t("图像00"), t("图像01")}));
                EXPECT_FALSE(form->imgMain->picture().isNull());
                EXPECT_EQ(filesIn(imageCacheFolder()).size(), 2);
                EXPECT_FALSE(everythingIn(imgPath).contains(fixedStamp() + QStringLiteral("1.bmp")));
            }
            QDir(path(QStringLiteral("archive"))).removeRecursively();
        }
    }
}
