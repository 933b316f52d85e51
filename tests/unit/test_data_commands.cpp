// SPDX-License-Identifier: GPL-3.0-or-later
// The save, copy and clear commands of the data menu and the picture popup.
#include "CaptureFixture.h"
#include "TestSettings.h"
#include "WidgetInput.h"
#include "seams/Seams.h"

#include <QGroupBox>
#include <QLabel>

using namespace Module1;
using namespace Running;

namespace {

// The texts of an archive page, in page order (texts without line breaks).
QStringList pageTexts(const QByteArray& page) {
    // The body starts after the first CRLF; if none is found, indexOf gives -1, bodyStart becomes
    // 1, and the check below rejects it.
    const qsizetype bodyStart = page.indexOf("\r\n") + 2;
    // The body ends at the last closing tag, so the header and footer are not treated as texts.
    const qsizetype bodyEnd = page.lastIndexOf("</font></p>");
    QStringList texts;
    // A page with no CRLF, or one whose closing tag comes before the body, yields the single
    // marker "<not a page>", which no expected list matches.
    if (bodyStart < 2 || bodyEnd < bodyStart) return {QStringLiteral("<not a page>")};
    for (const QByteArray& part : page.mid(bodyStart, bodyEnd - bodyStart).split('\n')) {
        if (part.isEmpty()) continue;
        // Lines are split on '\n', so each entry ends in "<br><br>\r", which is 8 + 1 = 9
        // characters to chop; a line without that ending is kept whole. Bytes are read as Latin-1,
        // so only ASCII texts compare correctly.
        texts << QString::fromLatin1(part.chopped(part.endsWith("<br><br>\r") ? 9 : 0));
    }
    return texts;
}

} // namespace

// Captures in this fixture go through the monitor's notices, so copying data back to the clipboard
// is seen as a new change.
class DataCommands : public CaptureFixture {
protected:
    DataCommands() : CaptureFixture(Through::Monitor) {}
    // The default name is the page the first save writes in these tests; a second save at the same
    // time stamp gets a "-2" suffix.
    QString page(const QString& name = QStringLiteral("20100717153045.htm")) {
        return txtPath + QLatin1Char('/') + name;
    }
    void copyTexts(const QStringList& texts) {
        for (const QString& t : texts)
            copyText(t);
    }
};

// Rows 1 and 0 save the selected slot; row -1 selects nothing and gives a page without texts.
TEST_F(DataCommands, SaveThisTextWritesTheSelectedSlotAndChangesNothing) {
    copyTexts({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
    const struct {
        int row;
        QStringList expected;
    } cases[] = {{1, {QStringLiteral("beta!")}}, {0, {QStringLiteral("alpha!")}}, {-1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        form->lstTxt->setCurrentRow(c.row);
        // The slot is what is saved, and a key typed is in it at once.
        form->txtMain->moveCursor(QTextCursor::End);
        // The typed "!" goes into the selected slot at once, so the saved page holds the edited
        // text.
        WidgetInput::type(form->txtMain, QStringLiteral("!"));
        form->menuSaveThisTxt_Click();
        EXPECT_EQ(filesIn(txtPath, QStringLiteral("*.htm")),
                  QStringList{QStringLiteral("20100717153045.htm")});
        EXPECT_EQ(pageTexts(readAll(page())), c.expected);
        QFile::remove(page());
        EXPECT_EQ(history().txt().count, 3);
        EXPECT_EQ(labels(form->lstTxt).size(), 3);
        // Slot 1 keeps the "!" typed in the first case; the later cases edit slot 0 or no slot.
        EXPECT_EQ(history().text(1), QStringLiteral("beta!"));
    }
    EXPECT_TRUE(messages.isEmpty());
}

// Saving all texts empties the text history and box but leaves the picture history and the shown
// picture.
TEST_F(DataCommands, SaveAllTextsArchivesThemAndEmptiesOnlyTheTextHistory) {
    copyTexts({QStringLiteral("alpha"), QStringLiteral("beta")});
    copyPicture(solid(Qt::red));

    form->menuSaveAllTxt_Click();

    EXPECT_EQ(pageTexts(readAll(page())), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(history().txt().count, 0);
    EXPECT_EQ(form->lstTxt->count(), 0);
    EXPECT_EQ(form->txtMain->text(), QString());
    EXPECT_TRUE(history().text(0).isEmpty() && history().text(1).isEmpty());
    EXPECT_EQ(tip(), QStringLiteral("就绪"));
    EXPECT_EQ(history().img().count, 1);
    EXPECT_EQ(form->lstImg->count(), 1);
    EXPECT_FALSE(form->imgMain->picture().isNull());

    // The next text starts again at 00, and an empty history still gives a page, without texts.
    form->menuSaveAllTxt_Click();
    EXPECT_EQ(pageTexts(readAll(page(QStringLiteral("20100717153045-2.htm")))), QStringList());
    copyText(QStringLiteral("beta"));
    // After the save, the next text is labelled from 00 again.
    EXPECT_EQ(labels(form->lstTxt), QStringList{QStringLiteral("文本00")});
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DataCommands, SaveAllTextsKeepsTheTextsWhenThePageIsNotWritten) {
    copyTexts({QStringLiteral("alpha"), QStringLiteral("beta")});
    const QString goodFolder = txtPath;
    // The save is pointed at a folder that cannot be created, so the page write fails.
    txtPath = uncreatableFolder();

    form->menuSaveAllTxt_Click();

    // The failure gives one critical message, and the texts, labels, slots and box are all kept.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("系统错误!")));
    EXPECT_EQ(history().txt().count, 2);
    EXPECT_EQ(labels(form->lstTxt), (QStringList{QStringLiteral("文本00"), QStringLiteral("文本01")}));
    EXPECT_EQ(history().text(0), QStringLiteral("alpha"));
    EXPECT_EQ(form->txtMain->text(), QStringLiteral("beta"));
    EXPECT_EQ(tip(), QStringLiteral("就绪"));

    // Once the folder is mended, saving again archives everything that was kept.
    txtPath = goodFolder;
    // Once the folder is restored, the same command archives the kept texts and only then empties
    // the history.
    form->menuSaveAllTxt_Click();
    EXPECT_EQ(pageTexts(readAll(page())), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(history().txt().count, 0);
}

TEST_F(DataCommands, SaveThisPictureCopiesTheSelectedCacheFile) {
    copyPicture(solid(Qt::red));
    copyPicture(solid(Qt::blue));
    // The popup's item does exactly what the menu item does.
    for (auto handler : {&frmMain::menuSaveThisImg_Click, &frmMain::menuSaveImg_Click}) {
        form->lstImg->setCurrentRow(0);
        (form.get()->*handler)();
        settle();
        // The copy's name is the time stamp followed by picture number 0.
        const QString copy = imgPath + QStringLiteral("/201007171530450.bmp");
        ASSERT_EQ(filesIn(imgPath, QStringLiteral("*.bmp")),
                  QStringList{QStringLiteral("201007171530450.bmp")});
        // The copy matches the cache file of 图像00 byte for byte.
        EXPECT_EQ(readAll(copy), readAll(funCacheFile(QStringLiteral("图像00"))));
        QFile::remove(copy);

        // Nothing selected: there is no picture -1, and the failed copy is reported.
        form->lstImg->setCurrentRow(-1);
        (form.get()->*handler)();
        settle();
        EXPECT_TRUE(filesIn(imgPath, QStringLiteral("*.bmp")).isEmpty());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
        messages.clear();
        // Neither the successful nor the failed copy changes the picture history.
        EXPECT_EQ(history().img().count, 2);
        EXPECT_EQ(form->lstImg->count(), 2);
    }
}

// Saving all pictures archives each cached picture and empties the picture history, but keeps the
// cache files and the texts.
TEST_F(DataCommands, SaveAllPicturesArchivesThemEmptiesTheHistoryAndKeepsTheCache) {
    copyText(QStringLiteral("alpha"));
    copyPicture(solid(Qt::red));
    copyPicture(solid(Qt::blue, QSize(7, 3)));
    form->menuShowAll_Click(); // the stretch view shows the picture too

    form->menuSaveAllImg_Click();

    settle();

    EXPECT_EQ(filesIn(imgPath, QStringLiteral("*.bmp")),
              (QStringList{QStringLiteral("201007171530450.bmp"), QStringLiteral("201007171530451.bmp")}));
    EXPECT_EQ(readAll(imgPath + QStringLiteral("/201007171530451.bmp")),
              readAll(funCacheFile(QStringLiteral("图像01"))));
    EXPECT_EQ(history().img().count, 0);
    EXPECT_EQ(form->lstImg->count(), 0);
    EXPECT_TRUE(form->imgMain->picture().isNull());
    EXPECT_TRUE(form->imgBak->picture().isNull());
    // Unlike Save everything, this command leaves both cache files in place.
    EXPECT_EQ(filesIn(imageCacheFolder(), QStringLiteral("*.bmp")).size(), 2);
    EXPECT_EQ(history().txt().count, 1);
    EXPECT_EQ(tip(), QStringLiteral("就绪"));

    // The next picture is 图像00 at position 0, and saving the one on show saves it.
    copyPicture(solid(Qt::green));
    EXPECT_EQ(labels(form->lstImg), QStringList{QStringLiteral("图像00")});
    EXPECT_EQ(form->lstImg->currentRow(), 0);
    form->menuSaveThisImg_Click();
    settle();
    // A copy of 图像00 already exists under that time stamp, so the new one gets the "-2" suffix.
    EXPECT_EQ(readAll(imgPath + QStringLiteral("/201007171530450-2.bmp")),
              readAll(funCacheFile(QStringLiteral("图像00"))));

    // An empty history copies nothing.
    form->menuSaveAllImg_Click();
    settle();
    form->menuSaveAllImg_Click();
    settle();
    // Three copies were already there; the first of these two saves adds the green picture's copy,
    // and the second adds none.
    EXPECT_EQ(filesIn(imgPath, QStringLiteral("*.bmp")).size(), 4);
    EXPECT_TRUE(messages.isEmpty());
}

// Whether the folder cannot be made or one cache file is missing, any failed copy keeps the whole
// picture history.
TEST_F(DataCommands, SaveAllPicturesKeepsTheHistoryUnlessEveryCopyIsMade) {
    const struct {
        const char* fault;
        bool badFolder;
        bool missingCacheFile;
    } cases[] = {{"folder cannot be made", true, false}, {"one cache file is gone", false, true}};
    const QString goodFolder = imgPath;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        copyPicture(solid(Qt::red));
        copyPicture(solid(Qt::blue));
        imgPath = c.badFolder ? uncreatableFolder() : goodFolder;
        // Removing 图像00's cache file makes just one of the two copies fail.
        if (c.missingCacheFile) QFile::remove(funCacheFile(QStringLiteral("图像00")));

        form->menuSaveAllImg_Click();

        settle();

        EXPECT_FALSE(messages.isEmpty());
        EXPECT_EQ(history().img().count, 2);
        EXPECT_EQ(labels(form->lstImg), (QStringList{QStringLiteral("图像00"), QStringLiteral("图像01")}));
        EXPECT_FALSE(form->imgMain->picture().isNull());
        EXPECT_TRUE(QFile::exists(funCacheFile(QStringLiteral("图像01"))));
        EXPECT_EQ(tip(), QStringLiteral("就绪"));
        messages.clear();
        imgPath = goodFolder;
        // Restoring the folder and deleting all pictures resets the state for the next case.
        form->menuDelAllImg_Click();
    }
}

TEST_F(DataCommands, SaveEverythingArchivesAndEmptiesBothHistoriesAndTheCache) {
    copyTexts({QStringLiteral("alpha"), QStringLiteral("beta")});
    copyPicture(solid(Qt::red));
    copyPicture(solid(Qt::blue));

    form->imgTool_Click(0); // the toolbar's save icon runs the same command as Ctrl+S
    settle();

    EXPECT_EQ(pageTexts(readAll(page())), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(filesIn(imgPath, QStringLiteral("*.bmp")).size(), 2);
    EXPECT_EQ(history().txt().count, 0);
    EXPECT_EQ(history().img().count, 0);
    EXPECT_EQ(form->lstTxt->count(), 0);
    EXPECT_EQ(form->lstImg->count(), 0);
    EXPECT_EQ(form->txtMain->text(), QString());
    EXPECT_TRUE(form->imgMain->picture().isNull());
    // Unlike Save all pictures, this command also empties the image cache folder.
    EXPECT_TRUE(filesIn(imageCacheFolder(), QStringLiteral("*.bmp")).isEmpty());
    EXPECT_EQ(tip(), QStringLiteral("就绪"));
    EXPECT_TRUE(messages.isEmpty());
}

// Each part is emptied only when its own save succeeded; text and picture failures are
// independent.
TEST_F(DataCommands, SaveEverythingDeletesOnlyWhatWasSavedWhole) {
    const struct {
        bool textsFail;
        bool picturesFail;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    const QString textFolder = txtPath;
    const QString pictureFolder = imgPath;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "texts fail " << c.textsFail << ", pictures fail " << c.picturesFail);
        copyTexts({QStringLiteral("alpha"), QStringLiteral("beta")});
        copyPicture(solid(Qt::red));
        txtPath = c.textsFail ? uncreatableFolder() : textFolder;
        imgPath = c.picturesFail ? uncreatableFolder() : pictureFolder;

        form->menuSave_Click();

        settle();

        EXPECT_EQ(history().txt().count, c.textsFail ? 2 : 0);
        EXPECT_EQ(form->lstTxt->count(), c.textsFail ? 2 : 0);
        EXPECT_EQ(history().text(1), c.textsFail ? QStringLiteral("beta") : QString());
        EXPECT_EQ(history().img().count, c.picturesFail ? 1 : 0);
        EXPECT_EQ(form->lstImg->count(), c.picturesFail ? 1 : 0);
        EXPECT_EQ(form->imgMain->picture().isNull(), !c.picturesFail);
        EXPECT_EQ(QFile::exists(funCacheFile(QStringLiteral("图像00"))), c.picturesFail);
        // Each failing part reports one message.
        EXPECT_EQ(messages.size(), int(c.textsFail) + int(c.picturesFail));
        EXPECT_EQ(tip(), QStringLiteral("就绪"));

        messages.clear();
        txtPath = textFolder;
        imgPath = pictureFolder;
        // Both histories are cleared and the written pages removed, so the next case starts empty.
        form->menuClearData_Click();
        for (const QString& f : filesIn(textFolder, QStringLiteral("*")))
            QFile::remove(textFolder + QLatin1Char('/') + f);
    }
}

TEST_F(DataCommands, SaveAllAfterAWrapArchivesEveryEntryOldestFirst) {
    // Every time stamp is a second later, so the copies' names tell the order they were made in.
    int ticks = 0;
    // Each clock reading is one second after the previous one, so every copy has its own time
    // stamp and name order equals copy order.
    seams().clock = [&ticks] { return QDateTime(QDate(2010, 7, 17), QTime(10, 0, 0)).addSecs(ticks++); };
    QStringList texts;
    // The texts are zero-padded to three digits, t000 to t104.
    for (int i = 0; i < 105; ++i)
        texts << QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0'));
    copyTexts(texts);
    for (int i = 0; i < 102; ++i)
        copyPicture(solid(QColor(i, 255 - i, 7)));
    // 105 texts in 100 entries leave the count at 5, and 102 pictures leave it at 2.
    ASSERT_EQ(history().txt().count, 5);
    ASSERT_EQ(history().img().count, 2);

    form->menuSaveAllTxt_Click();
    const QStringList pages = filesIn(txtPath, QStringLiteral("*.htm"));
    ASSERT_EQ(pages.size(), 1);
    // The page holds t005 to t104, oldest first: the five oldest texts were overwritten by the
    // wrap.
    EXPECT_EQ(pageTexts(readAll(txtPath + QLatin1Char('/') + pages[0])), texts.mid(5));

    form->menuSaveAllImg_Click();

    settle();
    QStringList copies = filesIn(imgPath, QStringLiteral("*.bmp"));
    ASSERT_EQ(copies.size(), 100);
    QList<int> order;
    for (const QString& name : copies) {
        // The first 14 characters are the time stamp; what lies between them and ".bmp" is the
        // picture number.
        const int number = name.mid(14).chopped(4).toInt();
        order << number;
        // Each copy matches the cache file named by its number's label.
        EXPECT_EQ(readAll(imgPath + QLatin1Char('/') + name), readAll(funCacheFile(funImgLabel(number))))
            << name.toStdString();
    }
    // The oldest surviving pictures are numbers 2 to 99; slots 0 and 1 hold pictures 100 and 101,
    // the newest, so they come last.
    QList<int> oldestFirst;
    for (int n = 2; n < 100; ++n)
        oldestFirst << n;
    oldestFirst << 0 << 1;
    EXPECT_EQ(order, oldestFirst);
    EXPECT_TRUE(messages.isEmpty());

    // Emptied histories are no longer wrapped: the next save-all takes only what came after.
    copyText(QStringLiteral("new"));
    form->menuSaveAllTxt_Click();
    const QStringList after = filesIn(txtPath, QStringLiteral("*.htm"));
    ASSERT_EQ(after.size(), 2);
    // The new page's later time stamp sorts it second, and it holds only "new".
    EXPECT_EQ(pageTexts(readAll(txtPath + QLatin1Char('/') + after[1])), QStringList{QStringLiteral("new")});
}

TEST_F(DataCommands, CopyingTheTextPageBackIsSeenByTheMonitor) {
    copyTexts({QStringLiteral("alpha"), QStringLiteral("beta")});

    // The newest text comes back as a duplicate and is dropped.
    form->menuCopyThis_Click();
    // Copying the newest text puts it on the clipboard again.
    EXPECT_EQ(clip.putTextValue, QStringLiteral("beta"));
    settle();
    // The monitor sees that text as a duplicate of the newest entry, so no entry is added.
    EXPECT_EQ(history().txt().count, 2);
    EXPECT_EQ(form->lstTxt->count(), 2);

    // An older text becomes the newest entry again.
    form->lstTxt->setCurrentRow(0);
    form->menuCopyThis_Click();
    settle();
    // An older text copied back is appended as entry 2 and selected.
    EXPECT_EQ(history().txt().count, 3);
    EXPECT_EQ(history().text(2), QStringLiteral("alpha"));
    EXPECT_EQ(form->lstTxt->currentRow(), 2);

    // What is copied is the box as edited (the edit is in its slot at once).
    form->lstTxt->setCurrentRow(1);
    form->txtMain->moveCursor(QTextCursor::End);
    WidgetInput::type(form->txtMain, QStringLiteral(", edited"));
    // The typed edit is in slot 1 before the copy, so the clipboard receives the edited text.
    EXPECT_EQ(history().text(1), QStringLiteral("beta, edited"));
    form->menuCopyThis_Click();
    EXPECT_EQ(clip.putTextValue, QStringLiteral("beta, edited"));
    settle();
    EXPECT_EQ(history().txt().count, 4);
    EXPECT_EQ(history().text(3), QStringLiteral("beta, edited"));
    EXPECT_EQ(history().img().count, 0);
    EXPECT_TRUE(clip.putImageValue.isNull());
}

// A picture copied back is added every time, unlike a duplicate text.
TEST_F(DataCommands, CopyingThePicturePageBackAddsAPictureEachTime) {
    copyText(QStringLiteral("alpha"));
    const QImage shown = solid(Qt::magenta, QSize(6, 2));
    copyPicture(shown);
    form->menuVImg_Click();

    for (int copies = 1; copies <= 2; ++copies) {
        clip.putImageValue = QImage();
        form->menuCopyThis_Click();
        // The clipboard image is converted to RGB32 before it is compared with the picture on
        // show.
        EXPECT_EQ(clip.putImageValue.convertToFormat(QImage::Format_RGB32), shown);
        settle();
        EXPECT_EQ(history().img().count, 1 + copies);
        // Each new picture is appended and becomes the selected row.
        EXPECT_EQ(form->lstImg->currentRow(), copies);
    }
    EXPECT_TRUE(clip.putTextValue.isNull());
    EXPECT_EQ(history().txt().count, 1);

    // The popup's copy does the same, whichever page is on show.
    form->menuVTxt_Click();
    // The popup's copy takes the picture even while the text page is on show, and it puts no text.
    form->menuImgCopy_Click();
    settle();
    EXPECT_EQ(history().img().count, 4);
    EXPECT_TRUE(clip.putTextValue.isNull());
}

TEST_F(DataCommands, CopyingWithNoPictureOnShowDoesNothing) {
    copyText(QStringLiteral("alpha"));
    form->menuVImg_Click();
    // The notice count and the offered formats are recorded, so any clipboard change would show.
    const quint64 delivered = monitor->noticesDelivered();
    const QStringList offered = clip.offered;

    form->menuCopyThis_Click();
    form->menuImgCopy_Click();
    settle();

    // With no picture on show, neither copy command touches the clipboard.
    EXPECT_TRUE(clip.putImageValue.isNull());
    EXPECT_TRUE(clip.putTextValue.isNull());
    EXPECT_EQ(clip.offered, offered);
    EXPECT_EQ(monitor->noticesDelivered(), delivered);
    EXPECT_EQ(history().img().count, 0);
    EXPECT_EQ(history().txt().count, 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DataCommands, ClearingTheClipboardEmptiesItAndAddsNoEntry) {
    copyText(QStringLiteral("alpha"));
    copyPicture(solid(Qt::red));
    const quint64 delivered = monitor->noticesDelivered();

    // Clearing the clipboard empties its formats; the monitor is notified but stores nothing new.
    form->menuClearCB_Click();
    settle();

    EXPECT_EQ(clip.clears, 1);
    EXPECT_TRUE(clip.offered.isEmpty());
    EXPECT_EQ(monitor->noticesDelivered(), delivered + 1); // the monitor saw the change
    EXPECT_EQ(history().txt().count, 1);
    EXPECT_EQ(history().img().count, 1);
    EXPECT_EQ(form->txtMain->text(), QStringLiteral("alpha"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DataCommands, SavingThePictureOnShowAfterAWrapSavesWhatItsLabelNames) {
    // Pictures 0 to 102 are taken, so positions 100 to 102 reuse the labels 00 to 02.
    for (int i = 0; i < 103; ++i)
        copyPicture(solid(QColor(i, 255 - i, 7)));
    // Position 102 is the second "图像02": it shows, and so saves, picture number 02.
    form->lstImg->selectPosition(102);
    ASSERT_EQ(form->lstImg->currentItem()->text(), QStringLiteral("图像02"));
    form->menuSaveThisImg_Click();
    settle();
    EXPECT_TRUE(messages.isEmpty());
    const QStringList copies = filesIn(imgPath, QStringLiteral("*.bmp"));
    ASSERT_EQ(copies.size(), 1);
    // The copy is named with the time stamp and picture number 2, the number the label names.
    EXPECT_EQ(copies[0], QStringLiteral("201007171530452.bmp"));
    // The picture at position 102 was made with i = 102, so its colour is (102, 255 - 102 = 153,
    // 7).
    EXPECT_EQ(QImage(imgPath + QLatin1Char('/') + copies[0]).pixelColor(0, 0), QColor(102, 153, 7));
}
