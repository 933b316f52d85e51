#include "CaptureFixture.h"

#include <QFile>

using namespace Module1;

namespace {
QString t(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

class TextSelection : public CaptureFixture {
protected:
    void SetUp() override {
        CaptureFixture::SetUp();
        for (int i = 0; i <= 100; ++i)
            history().setText(i, QStringLiteral("slot %1").arg(i));
    }
    void fillList(int rows) {
        QStringList items;
        items.reserve(rows);
        for (int i = 0; i < rows; ++i)
            items << funTxtLabel(i % 100);
        form->lstTxt->addItems(items);
    }
};

TEST_F(TextSelection, PositionShowsItsSlotAndBecomesCurrent) {
    fillList(103);
    const struct {
        int row;
        const char* shown; // the text box afterwards
        qint16 current;
    } cases[] = {
        {3, "slot 3", 3},       {0, "slot 0", 0},    {100, "slot 100", 100},
        {101, "slot 100", 101}, // no slot: the box keeps its text, the position is still current
        {102, "slot 100", 102}, {99, "slot 99", 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        form->lstTxt->selectPosition(c.row);
        EXPECT_EQ(form->txtMain->text(), t(c.shown));
        EXPECT_EQ(form->curTextIdx, c.current);
    }
    // Selecting the selected position again shows the slot again (a capture relies on it).
    history().setText(99, t("changed"));
    form->lstTxt->selectPosition(99);
    EXPECT_EQ(form->txtMain->text(), t("changed"));
}

TEST_F(TextSelection, RowsBeyondSixteenBitsChangeNoSlot) {
    // 65541 would be slot 5 if the position were cut to 16 bits.
    fillList(65542);
    form->lstTxt->selectPosition(2);
    ASSERT_EQ(form->txtMain->text(), t("slot 2"));
    for (int row : {32767, 32768, 40000, 65536, 65541}) {
        SCOPED_TRACE(row);
        form->lstTxt->selectPosition(row);
        EXPECT_EQ(form->lstTxt->currentRow(), row);
        EXPECT_EQ(form->txtMain->text(), t("slot 2"));
        EXPECT_GT(form->curTextIdx, 100);
    }
    // Typing now writes no slot.
    form->txtMain->insertPlainText(t("typed"));
    for (int i = 0; i <= 100; ++i)
        ASSERT_EQ(history().text(i), QStringLiteral("slot %1").arg(i));

    // Captures still work on the long list.
    clip.offerText(t("new"));
    history().setTxtCount(7);
    notice();
    EXPECT_EQ(form->lstTxt->count(), 65543);
    EXPECT_EQ(form->lstTxt->currentRow(), 7);
    EXPECT_EQ(form->txtMain->text(), t("new"));
    EXPECT_EQ(form->curTextIdx, 7);
}

class PictureSelection : public CaptureFixture {
protected:
    void SetUp() override {
        CaptureFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(imageCacheFolder()));
        ASSERT_TRUE(solid(Qt::red).save(funCacheFile(t("图像00")), "BMP"));
        ASSERT_TRUE(solid(Qt::blue, QSize(6, 2)).save(funCacheFile(t("图像01")), "BMP"));
        QFile broken(funCacheFile(t("图像03")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("BM this is not a picture");
        broken.close();
        // 图像02 has no cache file; the last item repeats a label, as after a wrap. The entries are
        // announced as the history announces them.
        for (int number : {0, 1, 2, 3, 0})
            emit history().pictureAdded(number, form->lstImg->count());
    }
    QColor shown() const { return form->imgMain->picture().pixelColor(0, 0); }
    QColor stretched() const { return form->imgBak->picture().pixelColor(0, 0); }
};

TEST_F(PictureSelection, LoadsTheCacheFileOfTheLabelAndKeepsThePictureOnFailure) {
    const struct {
        int row;
        QColor colour; // of the picture on show afterwards, in both views
        QSize size;
    } cases[] = {
        {1, Qt::blue, QSize(6, 2)}, {2, Qt::blue, QSize(6, 2)}, // missing file
        {0, Qt::red, QSize(4, 3)},  {3, Qt::red, QSize(4, 3)},  // not a picture
        {1, Qt::blue, QSize(6, 2)}, {4, Qt::red, QSize(4, 3)},  // found by its label, not by its position
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        form->lstImg->selectPosition(c.row);
        EXPECT_EQ(shown(), c.colour);
        EXPECT_EQ(form->imgMain->picture().size(), c.size);
        EXPECT_EQ(stretched(), c.colour);
        EXPECT_EQ(form->imgBak->picture().size(), c.size);
    }
}

TEST_F(PictureSelection, StretchViewFollowsInEitherDisplayMode) {
    form->menuShowAll_Click();
    ASSERT_TRUE(form->imgBak->isVisibleTo(form->imgMain));
    form->lstImg->selectPosition(1);
    EXPECT_EQ(stretched(), QColor(Qt::blue));
    form->menuShowSize_Click();
    ASSERT_FALSE(form->imgBak->isVisibleTo(form->imgMain));
    form->lstImg->selectPosition(0);
    EXPECT_EQ(stretched(), QColor(Qt::red)) << "the hidden stretch view is kept up to date";
}
