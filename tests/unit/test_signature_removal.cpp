// SPDX-License-Identifier: GPL-3.0-or-later
// Removing a typed signature from the text on show.
#include "CaptureFixture.h"
#include "WidgetInput.h"
#include "desktop/InputBox.h"
#include "history/SignatureRemoval.h"
#include "seams/Seams.h"

#include <QLabel>

using namespace Module1;

// Tests funRemoveSignature on its own, then the menuClearICP_Click command that asks for a
// signature and strips it from the main text box and from the history slot shown there. The first
// test runs the function over a table of signature, text and expected result. The SignatureCommand
// fixture sends every question to a canned answer, stores three copies and shows slot 1. Each
// TEST_F therefore starts with "second -- SITE and -- site" in the box. The command tests check
// the box, the shown slot, the other slots, the tip, undo and redo, and very large texts.
TEST(SignatureRemoval, RemovesEveryOccurrenceCaseInsensitivelyAndLiterally) {
    const struct {
        const char* signature;
        const char* text;
        const char* expected;
    } cases[] = {
        {"abc", "xabcyABCzAbc", "xyz"},
        {"abc", "abcABCtail", "tail"},         // two in a row
        {"ab", "aabb", "ab"},                  // the joined "ab" starts before the removal point
        {"aba", "ababa", "ba"},                // occurrences do not overlap
        {"zz", "hello", "hello"},              // no match
        {"a longer answer", "short", "short"}, // longer than the text
        {".*", "a.*b[c]", "ab[c]"},            // regular-expression characters are plain text
        {"[c]", "a[c]b[C]", "ab"},
        {"(x)\\", "(x)\\y(X)\\", "y"},
        {"  ", "a  b    c ", "abc "},          // whitespace is matched, not trimmed
        {"Ärger", "ärger und ÄRGER", " und "}, // beyond ASCII
        {"ＡＢＣ", "ａｂｃ！", "！"},          // full-width letters have case too
        {"——来自某网站", "正文——来自某网站", "正文"},
        {"x", "", ""},
        {"", "unchanged", "unchanged"},
    };
    // Each row is traced by its signature, so a failure names the row. Texts go through fromUtf8
    // so the non-ASCII rows compare as Unicode text rather than bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signature);
        // Per the table, removal is one left-to-right pass over the original text. In "aabb" the
        // "ab" at index 1 goes, and the "a"+"b" joined afterwards stays. In "ababa" only the first
        // "aba" goes, leaving "ba".
        EXPECT_EQ(funRemoveSignature(QString::fromUtf8(c.text), QString::fromUtf8(c.signature)),
                  QString::fromUtf8(c.expected));
    }
}

// The input seam records every question and returns the test's answer, so the command never opens
// a dialog.
class SignatureCommand : public CaptureFixture {
protected:
    SignatureCommand() : CaptureFixture(Through::Monitor) {}
    QStringList asked; // prompt and title of every question
    // Returned for every question. An empty QString is what Cancel gives.
    QString answer;

    void SetUp() override {
        CaptureFixture::SetUp();
        // The lambda captures this, so TearDown clears the seam before the fixture is destroyed.
        // Otherwise a later caller would reach a dead object.
        seams().input = [this](const QString& prompt, const QString& title) {
            asked << prompt << title;
            return answer;
        };
        // The three copies fill slots 0, 1 and 2 in this order. Their signatures differ in case,
        // so case-insensitive removal is visible.
        for (const char* t : {"first -- Site", "second -- SITE and -- site", "third -- site"})
            copyText(QString::fromUtf8(t));
        // Showing row 1 puts the text with two occurrences into the box.
        form->lstTxt->setCurrentRow(1);
    }
    void TearDown() override {
        seams().input = {};
        CaptureFixture::TearDown();
    }
};

TEST_F(SignatureCommand, CleansTheShownTextAndItsSlotOnly) {
    // The leading space belongs to the signature, so " -- SITE" and " -- site" both go. The result
    // is "second and".
    answer = QStringLiteral(" -- site");
    form->menuClearICP_Click();

    EXPECT_EQ(asked, (QStringList{QStringLiteral("请输入要清除的文字："), QStringLiteral("清除签名")}));
    EXPECT_EQ(form->txtMain->text(), QStringLiteral("second and"));
    EXPECT_EQ(history().text(1), QStringLiteral("second and"));
    // The neighbouring slots keep their signatures: only the shown slot is rewritten.
    EXPECT_EQ(history().text(0), QStringLiteral("first -- Site"));
    EXPECT_EQ(history().text(2), QStringLiteral("third -- site"));
    // Still three entries: cleaning edits slot 1 in place instead of adding a copy.
    EXPECT_EQ(history().txt().count, 3);
    EXPECT_EQ(labels(form->lstTxt).size(), 3);
    // After a removal the tip shows the ready text.
    EXPECT_EQ(form->lTip->text(), QStringLiteral("就绪"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SignatureCommand, WorksOnTheBoxAsShownAndStoresItEvenWithoutAMatch) {
    form->txtMain->selectAll();
    WidgetInput::type(form->txtMain, QStringLiteral("typed over"));
    answer = QStringLiteral("nowhere");
    form->menuClearICP_Click();
    // "nowhere" matches nothing, yet slot 1 now holds the typed text. The box is written back to
    // the slot whether or not anything was removed.
    EXPECT_EQ(form->txtMain->text(), QStringLiteral("typed over"));
    EXPECT_EQ(history().text(1), QStringLiteral("typed over"));
}

TEST_F(SignatureCommand, CancelOrAnEmptyAnswerChangesNothing) {
    // Cancel gives the same empty answer as an empty field.
    answer = QString();
    // A different tip is set first, so the check below shows that an empty answer leaves the tip
    // alone.
    form->setTip(QStringLiteral("正在从剪贴板复制数据..."));
    form->menuClearICP_Click();
    // One question was asked: its prompt and its title.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(form->txtMain->text(), QStringLiteral("second -- SITE and -- site"));
    EXPECT_EQ(history().text(1), QStringLiteral("second -- SITE and -- site"));
    EXPECT_EQ(form->lTip->text(), QStringLiteral("正在从剪贴板复制数据..."));
}

TEST_F(SignatureCommand, APositionWithoutASlotCleansTheBoxOnly) {
    // 101 lies past the three slots and -1 before them, so neither position names a slot.
    for (qint16 outside : {qint16(101), qint16(-1)}) {
        SCOPED_TRACE(outside);
        // Reselecting is needed on each round because the previous round leaves "third" in the
        // box.
        form->lstTxt->selectPosition(2); // shows slot 2 again
        form->curTextIdx = outside;
        answer = QStringLiteral(" -- SITE");
        form->menuClearICP_Click();
        // " -- SITE" matches " -- site" regardless of case, so the box becomes "third". The stored
        // slots are untouched, and position 100 stays empty.
        EXPECT_EQ(form->txtMain->text(), QStringLiteral("third"));
        EXPECT_EQ(history().text(2), QStringLiteral("third -- site"));
        EXPECT_EQ(history().text(1), QStringLiteral("second -- SITE and -- site"));
        EXPECT_EQ(history().text(100), QString());
    }
}

TEST_F(SignatureCommand, RemovalIsOneUndoStepAndTheSlotFollowsEveryStep) {
    const QString before = QStringLiteral("second -- SITE and -- site");
    form->txtMain->moveCursor(QTextCursor::End);
    // Typing "x" first gives the undo stack an earlier step. That lets Ctrl+Z show it undoes the
    // removal alone.
    WidgetInput::type(form->txtMain, QStringLiteral("x"));
    answer = QStringLiteral(" -- site");
    form->menuClearICP_Click();
    EXPECT_EQ(form->txtMain->text(), QStringLiteral("second andx"));
    EXPECT_EQ(history().text(1), QStringLiteral("second andx"));

    // Ctrl+Z brings every occurrence back at once, and only them: the typing stays.
    WidgetInput::key(form->txtMain, Qt::Key_Z, Qt::ControlModifier);
    // A single Ctrl+Z brings both occurrences back, and the slot follows the box.
    EXPECT_EQ(form->txtMain->text(), before + QStringLiteral("x"));
    EXPECT_EQ(history().text(1), before + QStringLiteral("x"));
    // Redo removes them again.
    WidgetInput::key(form->txtMain, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->txtMain->text(), QStringLiteral("second andx"));
    EXPECT_EQ(history().text(1), QStringLiteral("second andx"));
    // Undo and redo change no list entries.
    EXPECT_EQ(labels(form->lstTxt).size(), 3);
}

TEST_F(SignatureCommand, LargeTextsAreCleanedAndRestoredWhole) {
    // Many lines (put into the box in groups) and a line too long to edit (shown with cuts).
    QString manyLines;
    // 30000 lines, each carrying one occurrence.
    for (int i = 0; i < 30000; ++i)
        manyLines += QStringLiteral("line %1 -- site\n").arg(i);
    // A 30000-character line, then two more occurrences. Cleaned, it is the a's, then "\nend".
    const QString longLine = QString(30000, QLatin1Char('a')) + QStringLiteral(" -- site\nend -- Site");
    const struct {
        const char* name;
        QString text;
        bool undoable;
    } cases[] = {{"many lines", manyLines, true}, {"a very long line", longLine, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        copyText(c.text);
        // Read after copyText, since the new copy decides which slot is shown.
        const int slot = form->curTextIdx;
        answer = QStringLiteral(" -- site");
        form->menuClearICP_Click();
        // The expected text comes from the function tested above, so the case need not spell out
        // the result.
        const QString cleaned = funRemoveSignature(c.text, answer);
        EXPECT_EQ(form->txtMain->text(), cleaned);
        EXPECT_EQ(history().text(slot), cleaned);
        WidgetInput::key(form->txtMain, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(history().text(slot), c.undoable ? c.text : cleaned);
    }
}
