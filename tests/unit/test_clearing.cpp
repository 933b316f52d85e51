#include "FakeClipboard.h"
#include "history/ClipHistory.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/PictureBox.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/frmMain.h"
#include "settings/FileSys.h"
#include "settings/RunningSettings.h"
#include "shell/Platform.h"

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
        Module1::resetHistories();
        Module1::autoSave = false;
        Module1::fileSys = &fileSys;
        Shell::setClipboard(&clip);
        fill();
    }
    // A fresh window with its histories and cache filled from nothing.
    void fill() {
        QDir(Module1::imageCacheFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Module1::imageCacheFolder()));
        Module1::resetHistories();
        formPtr = std::make_unique<frmMain>();
        for (const char* t : {"one", "two", "three"}) {
            clip.offerText(QString::fromUtf8(t));
            Module1::funAddTxt(*form().lstTxt, *form().txtMain);
        }
        for (QRgb c : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
            QImage image(8, 6, QImage::Format_RGB32);
            image.fill(c);
            clip.offerImage(image);
            Module1::funAddImg(*form().lstImg, *form().imgMain);
        }
        form().imgBak->setPicture(form().imgMain->picture());
        ASSERT_EQ(cacheFiles().size(), 2);
        ASSERT_EQ(Module1::txtCount, 3);
        ASSERT_EQ(Module1::imgCount, 2);
    }
    void TearDown() override {
        Module1::fileSys = nullptr;
        Shell::setClipboard(nullptr);
    }
    QStringList cacheFiles() const {
        return QDir(Module1::imageCacheFolder()).entryList({QStringLiteral("*.bmp")}, QDir::Files);
    }
    bool textsCleared() const {
        return Module1::txtCount == 0 && form().lstTxt->count() == 0 && form().txtMain->text().isEmpty() &&
               Module1::txtData[0].isEmpty() && Module1::txtData[2].isEmpty();
    }
    bool picturesCleared() const {
        return Module1::imgCount == 0 && form().lstImg->count() == 0 && form().imgMain->picture().isNull() &&
               form().imgBak->picture().isNull() && cacheFiles().isEmpty();
    }

    QTemporaryDir app;
    FakeClipboard clip;
    FileSys fileSys;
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
        Module1::funAddTxt(*form().lstTxt, *form().txtMain);
    }
    ASSERT_EQ(Module1::txtCount, 2); // wrapped: 102 texts in 100 entries
    form().menuDelAllTxt_Click();
    EXPECT_TRUE(Module1::txtData[0].isEmpty());
    EXPECT_TRUE(Module1::txtData[1].isEmpty());
    EXPECT_EQ(Module1::txtData[2], QStringLiteral("three"));
    EXPECT_EQ(Module1::txtData[99], QStringLiteral("t99"));
    EXPECT_EQ(form().lstTxt->count(), 0);
}

TEST_F(ClearingTest, TheNextCapturesStartAgainAtZeroAndTheLastTextIsTakenAgain) {
    form().menuClearData_Click();
    clip.offerText(QStringLiteral("three"));
    Module1::funAddTxt(*form().lstTxt, *form().txtMain);
    EXPECT_EQ(form().lstTxt->count(), 1);
    EXPECT_EQ(form().lstTxt->item(0)->text(), QStringLiteral("文本00"));
    EXPECT_EQ(form().lstTxt->currentRow(), 0);

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    clip.offerImage(image);
    Module1::funAddImg(*form().lstImg, *form().imgMain);
    EXPECT_EQ(form().lstImg->item(0)->text(), QStringLiteral("图像00"));
    EXPECT_EQ(form().lstImg->currentRow(), 0);
    EXPECT_EQ(cacheFiles(), QStringList{QStringLiteral("图像00.bmp")});
}

TEST_F(ClearingTest, WithoutTheFileServiceTheCacheStaysAndTheRestIsCleared) {
    Module1::fileSys = nullptr;
    form().menuClearData_Click();
    EXPECT_EQ(cacheFiles().size(), 2);
    EXPECT_EQ(Module1::imgCount, 0);
    EXPECT_EQ(form().lstImg->count(), 0);
    EXPECT_TRUE(textsCleared());
}

} // namespace
