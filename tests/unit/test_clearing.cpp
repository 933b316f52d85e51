// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptureFixture.h"
#include "TestSettings.h"
#include "WidgetInput.h"

#include <QAction>
#include <functional>

using namespace Module1;
using namespace Running;

namespace {

// A window with three texts and two pictures taken, their pictures in the image cache.
class ClearingTest : public CaptureFixture {
protected:
    // Each test starts from fill(), which runs after the base set-up: three texts and two cached
    // pictures.
    void SetUp() override {
        CaptureFixture::SetUp();
        fill();
    }
    // A fresh window with its histories and cache filled from nothing.
    void fill() {
        // Removing the cache folder before restarting means the two pictures copied below are the
        // only cache files, so the count of 2 holds each time a test calls fill() again.
        QDir(Running::imageCacheFolder()).removeRecursively();
        restart();
        for (const char* t : {"one", "two", "three"})
            copyText(QString::fromUtf8(t));
        // These are two 8 by 6 solid pictures, red and then blue; the blue one, taken last, is the
        // one on show afterwards.
        for (QColor c : {QColor(Qt::red), QColor(Qt::blue)})
            copyPicture(solid(c, QSize(8, 6)));
        // Putting the shown picture into the backup box as well gives picturesCleared a non-null
        // imgBak to check, so a clear that leaves the backup box alone is caught.
        form->imgBak->setPicture(form->imgMain->picture());
        // An ASSERT inside a helper only returns from fill(), so a failed set-up still lets the
        // calling test run on with the failure recorded.
        ASSERT_EQ(cacheFiles().size(), 2);
        ASSERT_EQ(history().txt().count, 3);
        ASSERT_EQ(history().img().count, 2);
    }
    QStringList cacheFiles() const { return filesIn(Running::imageCacheFolder(), QStringLiteral("*.bmp")); }
    // A text clear must empty the count, the list, the box and the slots; slot 2 held "three", the
    // newest text, and slot 0 the oldest.
    bool textsCleared() {
        return history().txt().count == 0 && form->lstTxt->count() == 0 && form->txtMain->text().isEmpty() &&
               history().text(0).isEmpty() && history().text(2).isEmpty();
    }
    // A picture clear must also leave the image cache folder with no .bmp file.
    bool picturesCleared() {
        return history().img().count == 0 && form->lstImg->count() == 0 &&
               form->imgMain->picture().isNull() && form->imgBak->picture().isNull() &&
               cacheFiles().isEmpty();
    }
};

// The cases are table driven: each menu handler comes with the histories it must empty and those
// it must leave whole.
TEST_F(ClearingTest, EachCommandEmptiesItsHistoriesAndLeavesTheOther) {
    const struct {
        const char* name;
        // This is a member-function pointer, called below through form.get()->*handler.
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
        // Each case refills the histories, since the case before it emptied one or both of them.
        fill();
        (form.get()->*c.handler)();
        // Comparing with the flag checks both ways: the target history is empty, and the other one
        // is not.
        EXPECT_EQ(textsCleared(), c.texts);
        EXPECT_EQ(picturesCleared(), c.pictures);
        if (!c.texts) {
            // A picture-only clear keeps the text box showing "three", the last text taken.
            EXPECT_EQ(form->txtMain->text(), QStringLiteral("three"));
        }
        if (!c.pictures) {
            // The kept cache files are named from 00 in capture order, one per picture taken in
            // fill().
            EXPECT_EQ(cacheFiles(),
                      (QStringList{QStringLiteral("图像00.bmp"), QStringLiteral("图像01.bmp")}));
        }
        // Whatever was cleared, the status tip is back to 就绪 once the handler returns.
        EXPECT_EQ(form->lTip->text(), QStringLiteral("就绪"));
    }
}

// The captions and the Ctrl+D shortcut are checked first; trigger() then shows the action reaches
// the clear-both command.
TEST_F(ClearingTest, MenuActionsHaveTheirCaptionsAndShortcutAndRunTheCommands) {
    EXPECT_EQ(form->menuDelAllTxt->text(), QStringLiteral("删除所有文本"));
    EXPECT_EQ(form->menuDelAllImg->text(), QStringLiteral("删除所有图片"));
    EXPECT_EQ(form->menuClearData->text(), QStringLiteral("删除所有文本和图片"));
    EXPECT_EQ(form->menuClearData->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    form->menuClearData->trigger();
    EXPECT_TRUE(textsCleared());
    EXPECT_TRUE(picturesCleared());
}

TEST_F(ClearingTest, DeleteEverythingShowsItsStatusWhileRunning) {
    QStringList tips;
    // The tip is read at the moment the text list's model is reset, so the test sees the status
    // shown while the clearing runs, not only the final one.
    const QMetaObject::Connection seen = QObject::connect(
        form->lstTxt->model(), &QAbstractItemModel::modelReset, [&] { tips << form->lTip->text(); });
    form->menuClearData_Click();
    // Disconnecting stops later model resets in the fixture from adding to tips.
    QObject::disconnect(seen);
    // Exactly one reset happened, and during it the tip showed the clearing message.
    EXPECT_EQ(tips, QStringList{QStringLiteral("正在缓存清除数据...")});
    EXPECT_EQ(form->lTip->text(), QStringLiteral("就绪"));
}

TEST_F(ClearingTest, AfterAWrapDeletingEmptiesEverySlotAndNoLaterSaveBringsADeletedTextBack) {
    const struct {
        const char* name;
        std::function<void(frmMain&)> remove;
    } cases[] = {
        {"删除所有文本", [](frmMain& f) { f.menuDelAllTxt_Click(); }},
        {"Ctrl+D", [](frmMain& f) { f.menuClearData->trigger(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        // Indices 3 to 101 add 99 texts, 102 in all with the three from fill().
        for (int i = 3; i < 102; ++i)
            copyText(QStringLiteral("t%1").arg(i));
        ASSERT_EQ(history().txt().count, 2); // wrapped: 102 texts in 100 entries
        ASSERT_TRUE(history().txt().wrapped);
        history().setText(100, QStringLiteral("t100 edited"));     // the slot past the entries
        WidgetInput::type(form->txtMain, QStringLiteral("typed")); // the box's undo holds this edit

        // Each case either calls the handler directly or goes through the action, as Ctrl+D does.
        c.remove(*form);
        // Slots must be null strings, not merely empty, and the loop covers every slot, including
        // 100, which was edited past the entries.
        for (int slot = 0; slot < kSlotCount; ++slot)
            ASSERT_TRUE(history().text(slot).isNull()) << "slot " << slot;
        EXPECT_FALSE(history().txt().wrapped);
        EXPECT_EQ(form->lstTxt->count(), 0);
        // Taking back the box's last edit brings nothing back either.
        WidgetInput::key(form->txtMain, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(form->txtMain->text().isEmpty());
        // After the undo only emptiness is required, since the undo may leave an empty but
        // non-null string in a slot.
        for (int slot = 0; slot < kSlotCount; ++slot)
            ASSERT_TRUE(history().text(slot).isEmpty()) << "slot " << slot;

        // A later save holds only what was taken since; the deleted texts are on no page.
        copyText(QStringLiteral("after"));
        // Old pages are deleted first, so the single page found after the save is the new one.
        for (const QString& page : filesIn(txtPath, QStringLiteral("*.htm")))
            QFile::remove(txtPath + QLatin1Char('/') + page);
        form->menuSaveAllTxt_Click();
        const QStringList pages = filesIn(txtPath, QStringLiteral("*.htm"));
        ASSERT_EQ(pages.size(), 1);
        const QByteArray page = readAll(txtPath + QLatin1Char('/') + pages[0]);
        // The only entry is "after", framed by CRLF and the <br><br> separator; a count of one
        // separator shows that no deleted text was written.
        EXPECT_TRUE(page.contains("\r\nafter<br><br>\r\n"));
        EXPECT_EQ(page.count("<br><br>"), 1);
    }
}

// "three" was the last text before the clear; taking it again still makes an entry, labelled 文本00
// and selected at row 0.
TEST_F(ClearingTest, TheNextCapturesStartAgainAtZeroAndTheLastTextIsTakenAgain) {
    form->menuClearData_Click();
    copyText(QStringLiteral("three"));
    EXPECT_EQ(form->lstTxt->count(), 1);
    EXPECT_EQ(form->lstTxt->item(0)->text(), QStringLiteral("文本00"));
    EXPECT_EQ(form->lstTxt->currentRow(), 0);

    // Pictures also restart at 00, and the cache holds only the new picture's file.
    copyPicture(solid(Qt::green, QSize(4, 4)));
    EXPECT_EQ(form->lstImg->item(0)->text(), QStringLiteral("图像00"));
    EXPECT_EQ(form->lstImg->currentRow(), 0);
    EXPECT_EQ(cacheFiles(), QStringList{QStringLiteral("图像00.bmp")});
}

// With no file service the cache files stay in place, yet the picture history, its list and the
// texts are all emptied.
TEST_F(ClearingTest, WithoutTheFileServiceTheCacheStaysAndTheRestIsCleared) {
    form->fileSys.reset();
    form->menuClearData_Click();
    EXPECT_EQ(cacheFiles().size(), 2);
    EXPECT_EQ(history().img().count, 0);
    EXPECT_EQ(form->lstImg->count(), 0);
    EXPECT_TRUE(textsCleared());
}

} // namespace
