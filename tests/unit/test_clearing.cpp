#include "FakeClipboard.h"
#include "history/ArchiveWriter.h"
#include "history/ClipHistory.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/PictureBox.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/frmMain.h"
#include "settings/FileSys.h"
#include "settings/RunningSettings.h"
#include "shell/FileWriter.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A window with three texts and two pictures taken, their pictures in a private image cache.
class ClearingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.isValid());
        ASSERT_TRUE(QDir().mkpath(app.path() + QStringLiteral("/data/image/temp")));
        Module1::appFolder = app.path();
        Module1::autoSave = false;
        fill();
    }
    // A fresh window with its histories and cache filled from nothing.
    void fill() {
        QDir(Module1::imageCacheFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Module1::imageCacheFolder()));
        formPtr.reset();
        model = std::make_unique<ClipHistory>(clip, archive);
        formPtr = std::make_unique<frmMain>(*model);
        form().fileSys = std::make_unique<FileSys>();
        for (const char* t : {"one", "two", "three"}) {
            clip.offerText(QString::fromUtf8(t));
            Module1::funAddTxt(*model);
        }
        for (QRgb c : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
            QImage image(8, 6, QImage::Format_RGB32);
            image.fill(c);
            clip.offerImage(image);
            Module1::funAddImg(*model);
        }
        form().imgBak->setPicture(form().imgMain->picture());
        ASSERT_EQ(cacheFiles().size(), 2);
        ASSERT_EQ(model->txt().count, 3);
        ASSERT_EQ(model->img().count, 2);
    }
    QStringList cacheFiles() const {
        return QDir(Module1::imageCacheFolder()).entryList({QStringLiteral("*.bmp")}, QDir::Files);
    }
    bool textsCleared() const {
        return model->txt().count == 0 && form().lstTxt->count() == 0 && form().txtMain->text().isEmpty() &&
               model->text(0).isEmpty() && model->text(2).isEmpty();
    }
    bool picturesCleared() const {
        return model->img().count == 0 && form().lstImg->count() == 0 && form().imgMain->picture().isNull() &&
               form().imgBak->picture().isNull() && cacheFiles().isEmpty();
    }

    QTemporaryDir app;
    FakeClipboard clip;
    FileWriter files;
    ArchiveWriter archive{files};
    std::unique_ptr<ClipHistory> model;
    std::unique_ptr<frmMain> formPtr;
    frmMain& form() const { return *formPtr; }
};

TEST_F(ClearingTest, EachCommandEmptiesItsHistoriesAndLeavesTheOther) {
    const struct {
        const char* name;
        void (frmMain::*handler)();
        bool texts;
        bool pictures;
    } cases[] = {
        {"删除所有文本", &frmMain::menuDelAllTxt_Click, true, false},
        {"删除所有图片", &frmMain::menuDelAllImg_Click, false, true},
        {"删除所有文本和图片", &frmMain::menuClearData_Click, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        (form().*c.handler)();
        EXPECT_EQ(textsCleared(), c.texts);
        EXPECT_EQ(picturesCleared(), c.pictures);
        if (!c.texts) {
            EXPECT_EQ(form().txtMain->text(), QStringLiteral("three"));
        }
        if (!c.pictures) {
            EXPECT_EQ(cacheFiles(),
                      (QStringList{QStringLiteral("图像00.bmp"), QStringLiteral("图像01.bmp")}));
        }
        EXPECT_EQ(form().lTip->text(), QStringLiteral("就绪"));
    }
}

TEST_F(ClearingTest, MenuActionsHaveTheirCaptionsAndShortcutAndRunTheCommands) {
    EXPECT_EQ(form().menuDelAllTxt->text(), QStringLiteral("删除所有文本"));
    EXPECT_EQ(form().menuDelAllImg->text(), QStringLiteral("删除所有图片"));
    EXPECT_EQ(form().menuClearData->text(), QStringLiteral("删除所有文本和图片"));
    EXPECT_EQ(form().menuClearData->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    form().menuClearData->trigger();
    EXPECT_TRUE(textsCleared());
    EXPECT_TRUE(picturesCleared());
}

TEST_F(ClearingTest, DeleteEverythingShowsItsStatusWhileRunning) {
    QStringList tips;
    const QMetaObject::Connection seen = QObject::connect(
        form().lstTxt->model(), &QAbstractItemModel::modelReset, [&] { tips << form().lTip->text(); });
    form().menuClearData_Click();
    QObject::disconnect(seen);
    EXPECT_EQ(tips, QStringList{QStringLiteral("正在缓存清除数据...")});
    EXPECT_EQ(form().lTip->text(), QStringLiteral("就绪"));
}

TEST_F(ClearingTest, AfterAWrapOnlySlotsBelowTheCountAreEmptied) {
    for (int i = 3; i < 102; ++i) {
        clip.offerText(QStringLiteral("t%1").arg(i));
        Module1::funAddTxt(*model);
    }
    ASSERT_EQ(model->txt().count, 2); // wrapped: 102 texts in 100 entries
    form().menuDelAllTxt_Click();
    EXPECT_TRUE(model->text(0).isEmpty());
    EXPECT_TRUE(model->text(1).isEmpty());
    EXPECT_EQ(model->text(2), QStringLiteral("three"));
    EXPECT_EQ(model->text(99), QStringLiteral("t99"));
    EXPECT_EQ(form().lstTxt->count(), 0);
}

TEST_F(ClearingTest, TheNextCapturesStartAgainAtZeroAndTheLastTextIsTakenAgain) {
    form().menuClearData_Click();
    clip.offerText(QStringLiteral("three"));
    Module1::funAddTxt(*model);
    EXPECT_EQ(form().lstTxt->count(), 1);
    EXPECT_EQ(form().lstTxt->item(0)->text(), QStringLiteral("文本00"));
    EXPECT_EQ(form().lstTxt->currentRow(), 0);

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    clip.offerImage(image);
    Module1::funAddImg(*model);
    EXPECT_EQ(form().lstImg->item(0)->text(), QStringLiteral("图像00"));
    EXPECT_EQ(form().lstImg->currentRow(), 0);
    EXPECT_EQ(cacheFiles(), QStringList{QStringLiteral("图像00.bmp")});
}

TEST_F(ClearingTest, WithoutTheFileServiceTheCacheStaysAndTheRestIsCleared) {
    form().fileSys.reset();
    form().menuClearData_Click();
    EXPECT_EQ(cacheFiles().size(), 2);
    EXPECT_EQ(model->img().count, 0);
    EXPECT_EQ(form().lstImg->count(), 0);
    EXPECT_TRUE(textsCleared());
}

} // namespace
