// SPDX-License-Identifier: GPL-3.0-or-later
// Finding an entry by its tooltip, and getting it back with a double-click or Return.
#include "CaptureFixture.h"
#include "WidgetInput.h"
#include "history/EntryTips.h"

#include <QHelpEvent>
#include <QToolTip>

using namespace Module1;

// The cut keeps at most kTipLength UTF-16 units with the ellipsis counted. An 81-character line
// keeps 79 x's and the ellipsis, 80 units in all. An 80-character line is kept whole. The "blank"
// case shows that a text with no visible line gives no tip at all.
TEST(EntryTipTexts, TextTipIsTheFirstLineThatIsNotBlankCutAt80Characters) {
    const QString eighty(80, QLatin1Char('x'));
    // The line is 78 units plus two emoji of two units each, 82 in all. A plain cut at 79 units
    // would split the first emoji's pair, so the whole emoji goes and the ellipsis follows the 78
    // y's.
    const QString surrogates = QString(78, QLatin1Char('y')) + QStringLiteral("😀😀");
    const struct {
        const char* name;
        QString text;
        QString tip;
    } cases[] = {
        {"one line", QStringLiteral("hello"), QStringLiteral("hello")},
        {"first of several", QStringLiteral("first\nsecond\nthird"), QStringLiteral("first")},
        {"CR LF", QStringLiteral("first\r\nsecond"), QStringLiteral("first")},
        {"blank lines first", QStringLiteral("\n  \r\n\t title  \nrest"), QStringLiteral("title")},
        {"80 characters", eighty, eighty},
        {"81 characters", eighty + QStringLiteral("z"), QString(79, QLatin1Char('x')) + QChar(0x2026)},
        {"a character of two units at the cut", surrogates, QString(78, QLatin1Char('y')) + QChar(0x2026)},
        {"blank", QStringLiteral(" \n\t\n"), QString()},
        {"empty", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(funTextTip(c.text), c.tip);
        // size() counts UTF-16 units, so the limit is checked on storage units rather than on
        // visible characters.
        EXPECT_LE(funTextTip(c.text).size(), kTipLength);
    }
    // The picture tip is width × height, and an invalid size gives an empty tip rather than "-1 ×
    // -1".
    EXPECT_EQ(funPictureTip(QSize(1920, 1080)), QStringLiteral("1920 × 1080"));
    EXPECT_EQ(funPictureTip(QSize()), QString());
}

class EntryTips : public CaptureFixture {
protected:
    // The tooltip the list shows over an entry, as a pause of the mouse asks for it.
    static QString shownTip(HistoryList* list, int row) {
        // An earlier tooltip is hidden first so that a still-visible one cannot make isVisible()
        // true for this query.
        QToolTip::hideText();
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // The help event carries both the viewport-local point and its global position, as the
        // tooltip code reads both.
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        // An empty string means that the list showed no tooltip for that point.
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // Sends the press, release, double-click and release sequence that Qt produces for a real
    // double-click. A view that acts only on MouseButtonDblClick still sees a well-formed sequence
    // around it.
    static void doubleClick(HistoryList* list, int row) {
        QWidget* view = list->viewport();
        const QPointF at = list->visualItemRect(list->item(row)).center();
        const QPointF global = view->mapToGlobal(at);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // The buttons state holds LeftButton on the press and the double-click, and NoButton
            // after each release.
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent e(type, at, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(view, &e);
        }
    }
};

// Rows follow the copy order: text row 0 is the first text copied and picture row 0 is the red
// 40×30 one. Row 2 of the picture list does not exist, so its tip is empty.
TEST_F(EntryTips, ListEntriesTellTheirTextOrPictureSize) {
    form->show();
    copyText(QStringLiteral("\nfirst line\nsecond line"));
    copyText(QStringLiteral("<b>not bold</b>"));
    copyPicture(solid(Qt::red, QSize(40, 30)));
    copyPicture(solid(Qt::blue, QSize(1, 2)));
    // The picture page must be shown so that lstImg has real item geometry for visualItemRect.
    form->menuVImg_Click();
    QApplication::processEvents();

    // The copied text starts with an empty line, which is skipped, so the tip is the second line.
    EXPECT_EQ(form->lstTxt_Tip(0), QStringLiteral("first line"));
    EXPECT_EQ(form->lstImg_Tip(0), QStringLiteral("40 × 30"));
    EXPECT_EQ(form->lstImg_Tip(1), QStringLiteral("1 × 2"));
    EXPECT_EQ(form->lstImg_Tip(2), QString());
    EXPECT_TRUE(shownTip(form->lstImg, 0).contains(QStringLiteral("40 × 30")));
    form->menuVTxt_Click();
    QApplication::processEvents();
    // Shown as the plain text it is.
    EXPECT_TRUE(shownTip(form->lstTxt, 1).contains(QStringLiteral("&lt;b&gt;not bold")));

    // An edited text tells its new first line.
    form->lstTxt->selectPosition(0);
    // The text's first block is the empty line, so NextBlock lands at the start of "first line".
    form->txtMain->moveCursor(QTextCursor::Start);
    form->txtMain->moveCursor(QTextCursor::NextBlock); // the start of "first line"
    WidgetInput::type(form->txtMain, QStringLiteral("X"));
    // The tip follows the edit at once, with no reselecting of the row.
    EXPECT_EQ(form->lstTxt_Tip(0), QStringLiteral("Xfirst line"));
    EXPECT_TRUE(shownTip(form->lstTxt, 0).contains(QStringLiteral("Xfirst line")));
}

TEST_F(EntryTips, DoubleClickOrReturnPutsTheEntryBackOnTheClipboard) {
    form->show();
    for (const char* t : {"alpha", "beta", "gamma"})
        copyText(QString::fromUtf8(t));
    QApplication::processEvents();
    // Row 0 is "alpha", the first text copied. A double-click both shows it in txtMain and puts it
    // on the clipboard.
    doubleClick(form->lstTxt, 0);
    EXPECT_EQ(form->txtMain->text(), QStringLiteral("alpha"));
    EXPECT_EQ(clip.putTextValue, QStringLiteral("alpha"));
    form->lstTxt->setCurrentRow(1);
    // Return acts on the current row, here row 1, "beta".
    WidgetInput::key(form->lstTxt, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(clip.putTextValue, QStringLiteral("beta"));
    // An edit of the entry on show is what goes back.
    form->txtMain->moveCursor(QTextCursor::End);
    // The "s" is typed at the end of the shown "beta", so the entry becomes "betas".
    WidgetInput::type(form->txtMain, QStringLiteral("s"));
    // The keypad Enter key, with its KeypadModifier, works the same as Return.
    WidgetInput::key(form->lstTxt, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    EXPECT_EQ(clip.putTextValue, QStringLiteral("betas"));

    // The page is switched before the pictures are copied, so lstImg is shown when they arrive.
    form->menuVImg_Click();
    copyPicture(solid(Qt::red, QSize(5, 4)));
    copyPicture(solid(Qt::blue, QSize(5, 4)));
    QApplication::processEvents();
    doubleClick(form->lstImg, 0);
    // Row 0 is the red picture, which was copied first.
    EXPECT_EQ(clip.putImageValue.pixelColor(0, 0), QColor(Qt::red));
    form->lstImg->setCurrentRow(1);
    WidgetInput::key(form->lstImg, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(clip.putImageValue.pixelColor(0, 0), QColor(Qt::blue));
    // The picture goes back at its own size of 5×4.
    EXPECT_EQ(clip.putImageValue.size(), QSize(5, 4));
}
