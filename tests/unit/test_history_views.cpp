// SPDX-License-Identifier: GPL-3.0-or-later
// The two history pages: page switching, selection handling, display modes, the write-back of
// edits, and how the picture views paint.
#include "CaptureFixture.h"
#include "TestSettings.h"
#include "WidgetInput.h"

#include <QClipboard>
#include <QDataStream>
#include <QGroupBox>
#include <QGuiApplication>

using namespace Module1;
using namespace Running;

namespace {

// A BMP file header and info header announcing width x height at bpp bits, with a few bytes of
// pixel data after them.
QByteArray bmpHeader(qint32 width, qint32 height, quint16 bpp) {
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    const quint32 palette = bpp <= 8 ? (1u << bpp) * 4 : 0;
    s.writeRawData("BM", 2);
    s << quint32(14 + 40 + palette + 16) << quint32(0) << quint32(14 + 40 + palette);
    s << quint32(40) << width << height << quint16(1) << bpp << quint32(0) << quint32(0) << qint32(2835)
      << qint32(2835) << quint32(0) << quint32(0);
    for (quint32 i = 0; i < palette; ++i)
        s << quint8(i % 4 == 3 ? 0 : 0xff);
    for (int i = 0; i < 16; ++i)
        s << quint8(0x55);
    return bytes;
}

// The window with entries put in its lists as the history announces them, so each case chooses
// exactly what a slot or a cache file holds.
class HistoryViews : public CaptureFixture {
protected:
    void SetUp() override {
        CaptureFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(imageCacheFolder()));
    }

    // Writes a cache picture of one colour and announces it: the window lists it under its label
    // and selects it.
    void addPicture(int number, QColor colour, QSize size = {40, 30}) {
        ASSERT_TRUE(solid(colour, size).save(funCacheFile(funImgLabel(number)), "BMP"));
        listPicture(number);
    }
    void listPicture(int number) { emit history().pictureAdded(number, form->lstImg->count()); }
    // Text positions are slots: the list needs only the labels.
    void listTexts(int rows) {
        QStringList items;
        items.reserve(rows);
        for (int i = 0; i < rows; ++i)
            items << funTxtLabel(i % 100);
        form->lstTxt->addItems(items);
    }

    QColor shownColour() const { return form->imgMain->picture().pixelColor(0, 0); }
};

struct Marks {
    bool showSize, showAll, showB, showA, stretched;
    bool operator==(const Marks&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Marks& m) {
    return os << "ShowSize " << m.showSize << " ShowAll " << m.showAll << " ShowB " << m.showB << " ShowA "
              << m.showA << " imgBak shown " << m.stretched;
}

Marks marks(const frmMain& f) {
    return {f.menuShowSize->isChecked(), f.menuShowAll->isChecked(), f.menuShowB->isChecked(),
            f.menuShowA->isChecked(), !f.imgBak->isHidden()};
}

} // namespace

TEST_F(HistoryViews, StartsOnTheTextPageInOriginalSizeMode) {
    EXPECT_FALSE(form->fmTxt->isHidden());
    EXPECT_TRUE(form->fmImg->isHidden());
    EXPECT_TRUE(form->menuVTxt->isChecked());
    EXPECT_FALSE(form->menuVImg->isChecked());
    EXPECT_EQ(marks(*form), (Marks{true, false, true, false, false}));
    EXPECT_EQ(form->curTextIdx, 0);
    EXPECT_TRUE(form->txtMain->text().isEmpty());
    EXPECT_TRUE(form->imgMain->picture().isNull());
}

TEST_F(HistoryViews, SwitchingPagesKeepsSelectionsContentsAndMode) {
    history().setText(0, QStringLiteral("first"));
    history().setText(1, QStringLiteral("second"));
    form->lstTxt->addItem(funTxtLabel(0));
    form->lstTxt->addItem(funTxtLabel(1));
    addPicture(0, Qt::red);
    addPicture(1, Qt::blue);
    form->lstTxt->selectPosition(1);
    form->lstImg->selectPosition(0);
    form->menuShowAll->trigger();

    // Through the menu items (as the user picks them) and twice in a row, which keeps the marks.
    for (QAction* page : {form->menuVImg, form->menuVImg, form->menuVTxt, form->menuVTxt, form->menuVImg}) {
        page->trigger();
        const bool pictures = page == form->menuVImg;
        SCOPED_TRACE(pictures ? "picture page" : "text page");
        EXPECT_EQ(form->menuVImg->isChecked(), pictures);
        EXPECT_EQ(form->menuVTxt->isChecked(), !pictures);
        EXPECT_EQ(form->fmImg->isHidden(), !pictures);
        EXPECT_EQ(form->fmTxt->isHidden(), pictures);
        EXPECT_EQ(form->lstTxt->currentRow(), 1);
        EXPECT_EQ(form->lstImg->currentRow(), 0);
        EXPECT_EQ(form->txtMain->text(), QStringLiteral("second"));
        EXPECT_EQ(shownColour(), QColor(Qt::red));
        EXPECT_EQ(marks(*form), (Marks{false, true, false, true, true}));
    }
}

TEST_F(HistoryViews, SettingsMenuSetsBothPairsOfMarksThePopupOnlyItsOwn) {
    // Each case: items chosen from a fresh start, then the marks and whether imgBak shows.
    const struct {
        const char* name;
        std::vector<const char*> chosen;
        Marks want;
    } cases[] = {
        {"popup stretched", {"menuShowA"}, {true, false, false, true, true}},
        {"popup stretched then original", {"menuShowA", "menuShowB"}, {true, false, true, false, false}},
        {"settings stretched", {"menuShowAll"}, {false, true, false, true, true}},
        {"settings stretched then popup original",
         {"menuShowAll", "menuShowB"},
         {false, true, true, false, false}},
        {"popup stretched then settings original",
         {"menuShowA", "menuShowSize"},
         {true, false, true, false, false}},
        {"settings original while already on", {"menuShowSize"}, {true, false, true, false, false}},
        {"popup stretched twice", {"menuShowA", "menuShowA"}, {true, false, false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmMain fresh(history());
        for (const char* name : c.chosen)
            fresh.findChild<QAction*>(QString::fromLatin1(name))->trigger();
        EXPECT_EQ(marks(fresh), c.want);
    }
}

TEST_F(HistoryViews, TextSelectionShowsSlotsUpTo100AndOnlyMovesTheIndexBeyond) {
    // A wrapped history: positions 0..102, labels 00..99 then 00, 01, 02 again.
    listTexts(103);
    for (int s = 0; s < 100; ++s)
        history().setText(s, QStringLiteral("slot %1").arg(s));

    const struct {
        int position;
        const char* shown; // the text box afterwards
    } steps[] = {
        // 101 and 102 have no slot: the box keeps its text, the position is still current.
        {3, "slot 3"}, {0, "slot 0"},   {7, "slot 7"},   {99, "slot 99"}, {100, ""},
        {3, "slot 3"}, {101, "slot 3"}, {102, "slot 3"}, {99, "slot 99"}, {100, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.position);
        form->lstTxt->selectPosition(s.position);
        EXPECT_EQ(form->txtMain->text(), QString::fromUtf8(s.shown));
        EXPECT_EQ(form->curTextIdx, s.position);
    }
    // Typing at position 101 changes no slot.
    form->lstTxt->selectPosition(101);
    const TextSlots before = history().texts();
    form->txtMain->moveCursor(QTextCursor::End);
    WidgetInput::type(form->txtMain, QStringLiteral("xyz"));
    EXPECT_EQ(form->txtMain->text(), QStringLiteral("xyz"));
    EXPECT_EQ(history().texts(), before);
    // At 100 the typing lands in slot 100.
    form->lstTxt->selectPosition(100);
    WidgetInput::type(form->txtMain, QStringLiteral("q"));
    EXPECT_EQ(history().text(100), QStringLiteral("q"));

    // Selecting the selected position again shows the slot again (a capture relies on it).
    history().setText(100, QStringLiteral("changed"));
    form->lstTxt->selectPosition(100);
    EXPECT_EQ(form->txtMain->text(), QStringLiteral("changed"));
}

TEST_F(HistoryViews, RowsBeyondSixteenBitsChangeNoSlot) {
    for (int i = 0; i <= 100; ++i)
        history().setText(i, QStringLiteral("slot %1").arg(i));
    // 65541 would be slot 5 if the position were cut to 16 bits.
    listTexts(65542);
    form->lstTxt->selectPosition(2);
    ASSERT_EQ(form->txtMain->text(), QStringLiteral("slot 2"));
    for (int row : {32767, 32768, 40000, 65536, 65541}) {
        SCOPED_TRACE(row);
        form->lstTxt->selectPosition(row);
        EXPECT_EQ(form->lstTxt->currentRow(), row);
        EXPECT_EQ(form->txtMain->text(), QStringLiteral("slot 2"));
        EXPECT_GT(form->curTextIdx, 100);
    }
    // Typing now writes no slot.
    form->txtMain->insertPlainText(QStringLiteral("typed"));
    for (int i = 0; i <= 100; ++i)
        ASSERT_EQ(history().text(i), QStringLiteral("slot %1").arg(i));

    // Captures still work on the long list.
    clip.offerText(QStringLiteral("new"));
    history().setTxtCount(7);
    notice();
    EXPECT_EQ(form->lstTxt->count(), 65543);
    EXPECT_EQ(form->lstTxt->currentRow(), 7);
    EXPECT_EQ(form->txtMain->text(), QStringLiteral("new"));
    EXPECT_EQ(form->curTextIdx, 7);
}

TEST_F(HistoryViews, EveryUserEditReachesTheCurrentSlotAtOnce) {
    history().setText(0, QStringLiteral("zero"));
    history().setText(1, QStringLiteral("abc"));
    form->lstTxt->addItem(funTxtLabel(0));
    form->lstTxt->addItem(funTxtLabel(1));
    form->lstTxt->selectPosition(1);
    form->txtMain->moveCursor(QTextCursor::End);

    WidgetInput::type(form->txtMain, QStringLiteral("d"));
    EXPECT_EQ(history().text(1), QStringLiteral("abcd")); // no further key needed
    WidgetInput::key(form->txtMain, Qt::Key_Backspace);
    EXPECT_EQ(history().text(1), QStringLiteral("abc"));

    // Edits without a key: the context menu's paste, cut and undo.
    QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
    form->txtMain->paste();
    EXPECT_EQ(history().text(1), QStringLiteral("abcXY"));
    form->txtMain->undo();
    EXPECT_EQ(history().text(1), QStringLiteral("abc"));
    form->txtMain->selectAll();
    form->txtMain->cut();
    EXPECT_EQ(history().text(1), QString());
    form->txtMain->undo();
    EXPECT_EQ(history().text(1), QStringLiteral("abc"));

    // Switching entries right after typing keeps the edit, and the text put in by the selection
    // is not written anywhere.
    WidgetInput::type(form->txtMain, QStringLiteral("e"));
    form->lstTxt->selectPosition(0);
    EXPECT_EQ(history().text(1), QStringLiteral("abce"));
    EXPECT_EQ(history().text(0), QStringLiteral("zero"));
    EXPECT_EQ(form->txtMain->text(), QStringLiteral("zero"));

    // Text that code puts into the box is no edit.
    form->txtMain->setText(QStringLiteral("from code"));
    EXPECT_EQ(history().text(0), QStringLiteral("zero"));
    EXPECT_EQ(history().text(1), QStringLiteral("abce"));
}

TEST_F(HistoryViews, TypingBeforeAnySelectionWritesSlotZero) {
    WidgetInput::type(form->txtMain, QStringLiteral("hi"));
    EXPECT_EQ(history().text(0), QStringLiteral("hi"));
}

TEST_F(HistoryViews, PictureSelectionLoadsTheCacheFileOfTheLabelAndKeepsThePictureOnFailure) {
    addPicture(0, Qt::red);
    addPicture(1, Qt::blue, {10, 80});
    addPicture(2, Qt::green);
    listPicture(1); // after a wrap two items share a label and a file
    listPicture(3); // 图像03 has no cache file
    QFile broken(funCacheFile(funImgLabel(4)));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("BM this is not a picture");
    broken.close();
    listPicture(4);
    listPicture(0);

    const struct {
        int position;
        QColor colour; // of the picture on show afterwards, in both views
        QSize size;
    } steps[] = {
        {0, Qt::red, {40, 30}},   {1, Qt::blue, {10, 80}},
        {2, Qt::green, {40, 30}}, {3, Qt::blue, {10, 80}}, // found by its label, not by its position
        {4, Qt::blue, {10, 80}},                           // missing file
        {0, Qt::red, {40, 30}},   {5, Qt::red, {40, 30}},  // not a picture
        {1, Qt::blue, {10, 80}},  {6, Qt::red, {40, 30}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.position);
        form->lstImg->selectPosition(s.position);
        EXPECT_EQ(shownColour(), s.colour);
        EXPECT_EQ(form->imgMain->picture().size(), s.size);
        EXPECT_EQ(form->imgBak->picture(), form->imgMain->picture());
    }
}

TEST_F(HistoryViews, MissingOrBrokenCacheFileKeepsThePreviousPicture) {
    const struct {
        const char* name;
        QByteArray content; // what the cache file holds
        bool deleted;
    } cases[] = {
        {"deleted", {}, true},
        {"empty", QByteArray(), false},
        {"not a picture", QByteArray("this is plain text, not a picture\n"), false},
        {"truncated BMP", bmpHeader(40, 30, 24).left(30), false},
        {"16000x16000 24-bit BMP header", bmpHeader(16000, 16000, 24), false},
        {"16000x16000 1-bit BMP header", bmpHeader(16000, 16000, 1), false},
        {"16000x16000 8-bit BMP header", bmpHeader(16000, 16000, 8), false},
    };
    addPicture(0, Qt::red);
    int position = 1;
    for (bool stretched : {false, true}) {
        if (stretched) form->menuShowAll->trigger();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (stretched ? " (stretched)" : ""));
            form->lstImg->selectPosition(0);
            const int number = position++;
            if (!c.deleted) {
                QFile f(funCacheFile(funImgLabel(number)));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(c.content);
            }
            listPicture(number);
            form->lstImg->selectPosition(form->lstImg->count() - 1);
            EXPECT_EQ(form->imgMain->picture().size(), QSize(40, 30));
            EXPECT_EQ(shownColour(), QColor(Qt::red));
            EXPECT_EQ(form->imgBak->picture(), form->imgMain->picture());
            EXPECT_EQ(!form->imgBak->isHidden(), stretched);
        }
    }
}

TEST_F(HistoryViews, StretchViewTakesThePictureWhenSwitchedOnAndFollowsInEitherMode) {
    addPicture(0, Qt::red);
    form->lstImg->selectPosition(0);
    form->imgBak->setPicture(QImage()); // so the copy below is seen
    form->menuShowA->trigger();
    EXPECT_EQ(form->imgBak->picture(), form->imgMain->picture());
    // A capture while stretched shows stretched at once: the selection copies the picture.
    addPicture(1, Qt::blue);
    form->lstImg->selectPosition(1);
    EXPECT_EQ(form->imgBak->picture().pixelColor(0, 0), QColor(Qt::blue));

    // The settings menu's modes: the stretch view follows the selection in either.
    form->menuShowAll_Click();
    ASSERT_TRUE(form->imgBak->isVisibleTo(form->imgMain));
    form->lstImg->selectPosition(0);
    EXPECT_EQ(form->imgBak->picture().pixelColor(0, 0), QColor(Qt::red));
    form->menuShowSize_Click();
    ASSERT_FALSE(form->imgBak->isVisibleTo(form->imgMain));
    form->lstImg->selectPosition(1);
    EXPECT_EQ(form->imgBak->picture().pixelColor(0, 0), QColor(Qt::blue))
        << "the hidden stretch view is kept up to date";
}

TEST(PictureViews, BoxPaintsUnscaledAtTheTopLeftAndCutsOffTheRest) {
    PictureBox box;
    box.resize(100, 80);
    const QRect inner = box.contentsRect();
    // Small: left at its own size, the rest of the box white.
    QImage small = solid(Qt::blue, {20, 10});
    small.setPixelColor(19, 9, Qt::red);
    box.setPicture(small);
    QImage shot = box.grab().toImage();
    EXPECT_EQ(shot.pixelColor(inner.topLeft()), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(inner.topLeft() + QPoint(19, 9)), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(inner.topLeft() + QPoint(20, 10)), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(inner.bottomRight()), QColor(Qt::white));
    // Large: cut off at the right and bottom, not shrunk.
    QImage large = solid(Qt::green, {400, 300});
    const QPoint last = inner.bottomRight() - inner.topLeft();
    large.setPixelColor(last, Qt::red);
    box.setPicture(large);
    shot = box.grab().toImage();
    EXPECT_EQ(shot.pixelColor(inner.bottomRight()), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(inner.bottomRight() - QPoint(1, 1)), QColor(Qt::green));
}

TEST(PictureViews, StretchViewFillsItsRectangleWithoutKeepingTheAspectRatio) {
    StretchView view;
    view.resize(200, 50);
    QImage quarters(2, 2, QImage::Format_RGB32);
    quarters.setPixelColor(0, 0, Qt::red);
    quarters.setPixelColor(1, 0, Qt::green);
    quarters.setPixelColor(0, 1, Qt::blue);
    quarters.setPixelColor(1, 1, Qt::yellow);
    view.setPicture(quarters);
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(197, 2), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(2, 47), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(197, 47), QColor(Qt::yellow));
}

TEST(PictureViews, OnAHighDensityScreenOnePicturePixelIsOneScreenPixelAndStretchedStaysStretched) {
    QImage checks(9, 7, QImage::Format_RGB32);
    for (int y = 0; y < checks.height(); ++y)
        for (int x = 0; x < checks.width(); ++x)
            checks.setPixelColor(x, y, (x + y) % 2 ? QColor(Qt::red) : QColor(Qt::blue));
    // What a 2x screen gets: two screen pixels per logical pixel each way.
    const auto onScreen2x = [](QWidget& w) {
        QImage screen(w.size() * 2, QImage::Format_RGB32);
        screen.setDevicePixelRatio(2);
        screen.fill(Qt::black);
        w.render(&screen);
        return screen;
    };

    PictureBox box;
    box.resize(100, 80);
    box.setPicture(checks);
    const QImage boxShot = onScreen2x(box);
    const QPoint origin = box.contentsRect().topLeft() * 2;
    for (int y = 0; y < checks.height(); ++y)
        for (int x = 0; x < checks.width(); ++x)
            ASSERT_EQ(boxShot.pixelColor(origin + QPoint(x, y)), checks.pixelColor(x, y)) << x << "," << y;
    EXPECT_EQ(boxShot.pixelColor(origin + QPoint(checks.width(), 0)), QColor(Qt::white));
    EXPECT_EQ(boxShot.pixelColor(origin + QPoint(0, checks.height())), QColor(Qt::white));

    StretchView view;
    view.resize(200, 50);
    view.setPicture(checks);
    const QImage viewShot = onScreen2x(view);
    // Stretched over every screen pixel of the view: the corners show the picture's corners.
    EXPECT_EQ(viewShot.pixelColor(1, 1), checks.pixelColor(0, 0));
    EXPECT_EQ(viewShot.pixelColor(398, 1), checks.pixelColor(8, 0));
    EXPECT_EQ(viewShot.pixelColor(1, 98), checks.pixelColor(0, 6));
    EXPECT_EQ(viewShot.pixelColor(398, 98), checks.pixelColor(8, 6));
}
