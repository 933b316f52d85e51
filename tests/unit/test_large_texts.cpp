// A text of many thousands of lines is shown with its lines grouped into fewer blocks; the box
// must read back, and count positions, exactly as a plain text box given the same text.
#include "mainwindow/TextBox.h"

#include <QTextCursor>
#include <gtest/gtest.h>

namespace {
QString manyLines(int count, const QString& lineEnd, bool endsWithBreak) {
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("line %1 文本").arg(i);
        if (i % 7 == 3) text += lineEnd; // some empty lines
        if (i + 1 < count || endsWithBreak) text += lineEnd;
    }
    return text;
}
} // namespace

TEST(LargeTexts, ReadBackAndPositionsAsInAPlainTextBox) {
    const QString mixed = manyLines(TextBox::kGroupLinesFrom / 2 + 1000, QStringLiteral("\r\n"), false) +
                          QStringLiteral("\rlone CR\r") +
                          manyLines(TextBox::kGroupLinesFrom / 2 + 1000, QStringLiteral("\n"), true) +
                          QString(QChar::LineSeparator) + QStringLiteral("tail\r");
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"LF, ends with a break", manyLines(2 * TextBox::kGroupLinesFrom, QStringLiteral("\n"), true)},
        {"CR LF, no break at the end",
         manyLines(2 * TextBox::kGroupLinesFrom, QStringLiteral("\r\n"), false)},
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

        // An edit at the same position lands in the same place in both.
        for (int pos :
             {0, 1000, static_cast<int>(c.text.size() / 2), plain.document()->characterCount() - 1}) {
            for (QPlainTextEdit* edit : {static_cast<QPlainTextEdit*>(&box), &plain}) {
                QTextCursor cursor(edit->document());
                cursor.setPosition(pos);
                cursor.insertText(QStringLiteral("X\nY"));
            }
        }
        EXPECT_EQ(box.text(), plain.toPlainText()); // edited: read back from the box
    }
}

TEST(LargeTexts, ShowingTheSameTextAgainAfterAnEditRestoresIt) {
    const QString text = manyLines(TextBox::kGroupLinesFrom + 5000, QStringLiteral("\n"), false);
    TextBox box;
    box.setText(text);
    box.finishLoading();
    box.changeByCode([&] { box.insertPlainText(QStringLiteral("edit")); });
    box.setText(text);
    EXPECT_EQ(box.text(), text);
}
