// The text box with large texts: many lines go in a piece at a time, very long lines are shown
// cut and read-only; what text() gives, and so what reaches a slot, stays exact.
#include "FakeClipboard.h"
#include "WidgetInput.h"
#include "history/ArchiveWriter.h"
#include "history/ClipHistory.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/frmMain.h"
#include "shell/FileWriter.h"

#include <QTextBlock>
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

void waitLoaded(TextBox& box) {
    for (int i = 0; i < 100000 && box.loading(); ++i)
        QApplication::processEvents();
}

} // namespace

TEST(TextBoxLargeTexts, ManyLinesGoInPiecesReadOnlyUntilTheLastAndNeverUndoable) {
    TextBox box;
    int edits = 0;
    QObject::connect(&box, &TextBox::userEdited, [&edits] { ++edits; });
    const QString text = manyLines((TextBox::kManyLines + 5000) * TextBox::kLinesPerBlock);
    box.setText(text);
    ASSERT_TRUE(box.loading());
    EXPECT_TRUE(box.isReadOnly());
    EXPECT_LT(box.document()->characterCount(), text.size()); // only a first piece so far
    EXPECT_EQ(box.text(), text);
    WidgetInput::type(&box, QStringLiteral("x")); // ignored while read-only
    waitLoaded(box);
    EXPECT_FALSE(box.loading());
    EXPECT_FALSE(box.isReadOnly());
    EXPECT_EQ(box.toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(box.text(), text);
    EXPECT_EQ(edits, 0);
    EXPECT_FALSE(box.document()->isUndoAvailable());
    // After the load the box is an ordinary editable box again.
    box.moveCursor(QTextCursor::End);
    WidgetInput::type(&box, QStringLiteral("z"));
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(box.text().endsWith(QStringLiteral("line\nz")));
}

TEST(TextBoxLargeTexts, NewTextDuringALoadReplacesItAndFinishingPutsTheRestInAtOnce) {
    TextBox box;
    box.setText(manyLines((TextBox::kManyLines + 100) * TextBox::kLinesPerBlock));
    ASSERT_TRUE(box.loading());
    box.setText(QStringLiteral("small"));
    EXPECT_FALSE(box.loading());
    EXPECT_FALSE(box.isReadOnly());
    QApplication::processEvents();
    EXPECT_EQ(box.toPlainText(), QStringLiteral("small"));

    const QString text = manyLines((TextBox::kManyLines + 100) * TextBox::kLinesPerBlock);
    box.setText(text);
    box.finishLoading();
    EXPECT_FALSE(box.loading());
    EXPECT_EQ(box.toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST(TextBoxLargeTexts, VeryLongLinesAreShownCutAndReadOnlyWithTheTextKeptExact) {
    // A long line whose cut point falls inside a surrogate pair, a no-break space and CR LF.
    QString longLine(TextBox::kDisplayLine - 1, QLatin1Char('a'));
    longLine += QString::fromUtf8("😀"); // two UTF-16 units across the cut
    longLine += QString(3 * TextBox::kLongLine, QLatin1Char('b'));
    const QString text = QStringLiteral("short\u00a0line\r\n") + longLine + QStringLiteral("\r\nend");
    TextBox box;
    box.setText(text);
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

TEST(TextBoxLargeTexts, UserEditsReachTheSlotWithoutOtherChanges) {
    FakeClipboard clip;
    FileWriter files;
    ArchiveWriter archive(files);
    ClipHistory history(clip, archive);
    frmMain form(history);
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
        {"a many-line text, edited at its end",
         manyLines((TextBox::kManyLines + 10) * TextBox::kLinesPerBlock),
         [](TextBox* b) { WidgetInput::type(b, QStringLiteral("q")); },
         QString(manyLines((TextBox::kManyLines + 10) * TextBox::kLinesPerBlock))
                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n")) +
             QStringLiteral("q")},
    };
    int position = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        history.setText(position, c.stored);
        form.lstTxt->addItem(funTxtLabel(position));
        form.lstTxt->selectPosition(position);
        waitLoaded(*form.txtMain);
        form.txtMain->moveCursor(QTextCursor::End);
        EXPECT_EQ(history.text(position), c.stored); // showing writes nothing
        c.edit(form.txtMain);
        EXPECT_EQ(history.text(position), c.want);
        ++position;
    }
}
