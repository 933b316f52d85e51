// SPDX-License-Identifier: GPL-3.0-or-later
// The text box with large texts: a large text goes in a piece at a time as the user turns to it, very long
// lines are shown cut and read-only, and a text of many thousands of lines is shown with its lines grouped
// into fewer blocks. What text() gives, and so what reaches a slot, stays exact, and the box reads back and
// counts positions as a plain text box given the same text.
#include "CaptureFixture.h"
#include "WidgetInput.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

using namespace Module1;

namespace {

QString manyLines(qsizetype lines) {
    QString text;
    for (qsizetype i = 0; i < lines; ++i)
        text += QStringLiteral("第%1行 line\r\n").arg(i);
    return text;
}

// count lines of text, some of them empty, each ended by lineEnd (the last one only if
// endsWithBreak).
QString groupedLines(int count, const QString& lineEnd, bool endsWithBreak) {
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("line %1 文本").arg(i);
        if (i % 7 == 3) text += lineEnd; // some empty lines
        if (i + 1 < count || endsWithBreak) text += lineEnd;
    }
    return text;
}

// Where a position of a box that shows text (a CR LF pair as one line break) lies in text.
qsizetype storedPosition(const QString& text, qsizetype display) {
    qsizetype at = 0;
    for (; display > 0 && at < text.size(); --display)
        at += text.mid(at, 2) == QLatin1String("\r\n") ? 2 : 1;
    return at;
}

void waitLoaded(TextBox& box) {
    for (int i = 0; i < 100000 && box.loading(); ++i)
        QApplication::processEvents();
}

} // namespace

// More than TextBox::kLargeText characters, in lines enough to be grouped.
QString largeText() {
    return manyLines(TextBox::kLargeText / 8);
}

TEST(TextBoxLargeTexts, ALargeTextShowsItsStartAndPutsTheRestInOnlyWhenTheUserTurnsToIt) {
    const QString text = largeText();
    ASSERT_GT(text.size(), TextBox::kLargeText);
    const struct {
        const char* name;
        std::function<void(TextBox*)> turn;
    } cases[] = {
        {"an arrow key", [](TextBox* b) { WidgetInput::key(b, Qt::Key_Down); }},
        {"a click", [](TextBox* b) { WidgetInput::click(b->viewport(), Qt::LeftButton); }},
        {"the wheel",
         [](TextBox* b) {
             QWheelEvent wheel(QPointF(5, 5), QPointF(b->viewport()->mapToGlobal(QPoint(5, 5))), QPoint(),
                               QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(b->viewport(), &wheel);
         }},
        {"the scroll bar",
         [](TextBox* b) { b->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
        {"the focus",
         [](TextBox* b) {
             QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
             QApplication::sendEvent(b, &in);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextBox box;
        int edits = 0;
        QObject::connect(&box, &TextBox::userEdited, [&edits] { ++edits; });
        box.setText(text);
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        // Only the start is in, and nothing more goes in by itself.
        EXPECT_TRUE(box.loading());
        EXPECT_TRUE(box.isReadOnly());
        EXPECT_LE(box.document()->characterCount(), 2 * TextBox::kPiece + 1);
        EXPECT_EQ(box.text(), text);

        c.turn(&box);
        waitLoaded(box);
        EXPECT_FALSE(box.loading());
        EXPECT_FALSE(box.isReadOnly());
        EXPECT_EQ(box.toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_EQ(box.text(), text);
        EXPECT_EQ(edits, 0);
        EXPECT_FALSE(box.canUndo());
        // After the load the box is an ordinary editable box again.
        box.moveCursor(QTextCursor::End);
        WidgetInput::type(&box, QStringLiteral("z"));
        EXPECT_EQ(edits, 1);
        EXPECT_EQ(box.text(), text + QStringLiteral("z"));
    }
}

TEST(TextBoxLargeTexts, NewTextDuringALoadReplacesItAndFinishingPutsTheRestInAtOnce) {
    TextBox box;
    box.setText(largeText());
    box.loadRest();
    ASSERT_TRUE(box.loading());
    box.setText(QStringLiteral("small"));
    EXPECT_FALSE(box.loading());
    EXPECT_FALSE(box.isReadOnly());
    QApplication::processEvents();
    EXPECT_EQ(box.toPlainText(), QStringLiteral("small"));

    const QString text = largeText() + QStringLiteral("the end");
    box.setText(text);
    box.finishLoading();
    EXPECT_FALSE(box.loading());
    EXPECT_EQ(box.toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST(TextBoxLargeTexts, VeryLongLinesAreShownCutAndReadOnlyWithTheTextKeptExact) {
    // A long line whose cut point falls inside a surrogate pair, a no-break space and CR LF; once
    // small, once with lines that go on across pieces.
    const auto withLongLine = [](qsizetype tail) {
        QString longLine(TextBox::kDisplayLine - 1, QLatin1Char('a'));
        longLine += QString::fromUtf8("😀"); // two UTF-16 units across the cut
        longLine += QString(tail, QLatin1Char('b'));
        return QStringLiteral("short\u00a0line\r\n") + longLine + QStringLiteral("\r\nend");
    };
    for (const QString& text : {withLongLine(3 * TextBox::kLongLine),
                                withLongLine(3 * TextBox::kLargeText) + withLongLine(TextBox::kPiece + 7)}) {
        SCOPED_TRACE(text.size());
        TextBox box;
        box.setText(text);
        box.finishLoading();
        EXPECT_TRUE(box.isReadOnly());
        EXPECT_EQ(box.text(), text);
        QString joined;
        for (QTextBlock b = box.document()->firstBlock(); b.isValid(); b = b.next()) {
            EXPECT_LE(b.length() - 1, TextBox::kDisplayLine + 1);
            EXPECT_FALSE(b.text().startsWith(QChar(0xDE00))); // no low surrogate at a line start
            joined += b.text();
        }
        QString plain = text;
        plain.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        EXPECT_EQ(joined, plain);
        WidgetInput::type(&box, QStringLiteral("x"));
        EXPECT_EQ(box.text(), text);

        // A text with ordinary lines afterwards is editable again.
        box.setText(QStringLiteral("ordinary"));
        EXPECT_FALSE(box.isReadOnly());
    }
}

TEST(TextBoxLargeTexts, ReadBackAndPositionsAsInAPlainTextBox) {
    const QString mixed = groupedLines(TextBox::kGroupLinesFrom / 2 + 1000, QStringLiteral("\r\n"), false) +
                          QStringLiteral("\rlone CR\r") +
                          groupedLines(TextBox::kGroupLinesFrom / 2 + 1000, QStringLiteral("\n"), true) +
                          QString(QChar::LineSeparator) + QStringLiteral("tail\r");
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"LF, ends with a break", groupedLines(2 * TextBox::kGroupLinesFrom, QStringLiteral("\n"), true)},
        {"CR LF, no break at the end",
         groupedLines(2 * TextBox::kGroupLinesFrom, QStringLiteral("\r\n"), false)},
        {"mixed line ends", mixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextBox box;
        box.setText(c.text);
        box.finishLoading();
        QPlainTextEdit plain;
        plain.setPlainText(c.text);
        EXPECT_EQ(box.toPlainText(), plain.toPlainText());
        EXPECT_EQ(box.document()->characterCount(), plain.document()->characterCount());
        EXPECT_EQ(box.text(), c.text); // unedited: exactly what was put in

        // An edit at the same position lands in the same place in both, and in the stored text
        // at the stored place of that position, every other character as it was.
        QString want = c.text;
        for (int pos :
             {0, 1000, static_cast<int>(c.text.size() / 2), plain.document()->characterCount() - 1}) {
            for (QPlainTextEdit* edit : {static_cast<QPlainTextEdit*>(&box), &plain}) {
                QTextCursor cursor(edit->document());
                cursor.setPosition(pos);
                cursor.insertText(QStringLiteral("X\nY"));
            }
            want.insert(storedPosition(want, pos), QStringLiteral("X\nY"));
        }
        EXPECT_EQ(box.toPlainText(), plain.toPlainText());
        EXPECT_EQ(box.text(), want);
    }
}

TEST(TextBoxLargeTexts, ShowingTheSameTextAgainAfterAnEditRestoresIt) {
    const QString text = groupedLines(TextBox::kGroupLinesFrom + 5000, QStringLiteral("\n"), false);
    TextBox box;
    box.setText(text);
    box.finishLoading();
    box.moveCursor(QTextCursor::End);
    WidgetInput::type(&box, QStringLiteral("edit"));
    ASSERT_EQ(box.text(), text + QStringLiteral("edit"));
    box.setText(text);
    EXPECT_EQ(box.text(), text);
}

// The main window's text box and the slot behind it.
class TextBoxInTheWindow : public CaptureFixture {};

TEST_F(TextBoxInTheWindow, UserEditsReachTheSlotWithoutOtherChanges) {
    const struct {
        const char* name;
        QString stored;
        std::function<void(TextBox*)> edit;
        QString want;
    } cases[] = {
        {"no-break spaces stay", QStringLiteral("a\u00a0b"),
         [](TextBox* b) { WidgetInput::type(b, QStringLiteral("c")); }, QStringLiteral("a\u00a0bc")},
        {"Return makes a line end", QStringLiteral("ab"),
         [](TextBox* b) { WidgetInput::key(b, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); },
         QStringLiteral("ab\n")},
        {"Shift+Return makes a line end", QStringLiteral("ab"),
         [](TextBox* b) { WidgetInput::key(b, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r")); },
         QStringLiteral("ab\n")},
        {"a large text, clicked into and edited at its end", largeText(),
         [](TextBox* b) {
             WidgetInput::click(b->viewport(), Qt::LeftButton);
             waitLoaded(*b);
             b->moveCursor(QTextCursor::End);
             WidgetInput::type(b, QStringLiteral("q"));
         },
         largeText() + QStringLiteral("q")},
    };
    int position = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        history().setText(position, c.stored);
        form->lstTxt->addItem(funTxtLabel(position));
        form->lstTxt->selectPosition(position);
        form->txtMain->moveCursor(QTextCursor::End);
        EXPECT_EQ(history().text(position), c.stored); // showing writes nothing
        c.edit(form->txtMain);
        EXPECT_EQ(history().text(position), c.want);
        ++position;
    }
}
