// SPDX-License-Identifier: GPL-3.0-or-later
// What the user does in the text box reaches the stored text as exactly that change: for each kind
// of line break, for texts shown grouped, cut or still going in, and for each kind of edit, the
// slot afterwards is the original with the edit made in it, and nothing else differs.
#include "CaptureFixture.h"
#include "WidgetInput.h"
#include "desktop/InputBox.h"
#include "seams/Seams.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRandomGenerator>
#include <functional>

using namespace Module1;

namespace {

// fromUtf16 on a char16_t pointer reads up to the first zero unit, so a NUL in the text has to be
// appended separately, as mixed() does.
QString u(const char16_t* s) {
    return QString::fromUtf16(s);
}

// A text with every kind of line break, the noncharacters the document takes for breaks,
// and a NUL.
QString mixed() {
    // Holds CR LF, lone CR, U+2028, U+2029, U+FDD0, U+FDD1 and a NUL, and ends with LF, so each
    // edit case can be aimed at a different kind of break.
    return u(u"alpha\r\nbeta\r\ngamma\rdelta\u2028epsilon\u2029zeta\uFDD0eta\uFDD1theta") + QChar(0) +
           QStringLiteral("iota\n");
}

// Enough lines, with every kind of line end, to be shown grouped.
QString groupedText() {
    QString text;
    const QString ends[] = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")};
    for (int i = 0; i < TextBox::kGroupLinesFrom + 500; ++i)
        text += QStringLiteral("line %1").arg(i) + ends[i % 3];
    return text;
}

// Long enough to go in a piece at a time.
QString largeText() {
    QString text;
    // Each line is labelled with the stored offset it starts at, and the loop stops only once the
    // size exceeds kLargeText, so the box has to load the text in pieces.
    while (text.size() <= TextBox::kLargeText)
        text += QStringLiteral("第%1行 line\r\n").arg(text.size());
    return text;
}

// Where a position of the box lies in the stored text (a CR LF pair shows as one line break).
qsizetype displayOf(const QString& text, qsizetype stored) {
    // A CR LF pair counts as one display position and every other UTF-16 unit as one. Example: in
    // "a\r\nb", stored 3 (the b) gives display 2. A stored offset that falls on the LF of a pair
    // maps to the position after the pair.
    qsizetype display = 0;
    for (qsizetype at = 0; at < stored; ++display)
        at += text.mid(at, 2) == QLatin1String("\r\n") ? 2 : 1;
    return display;
}

// Maps through the box's current text(), not the case's original, so carets placed after earlier
// edits in the same case still land on the intended stored offset.
void caret(TextBox* box, qsizetype stored) {
    QTextCursor c = box->textCursor();
    c.setPosition(static_cast<int>(displayOf(box->text(), stored)));
    box->setTextCursor(c);
}

// The anchor goes at from and the cursor moves to to with KeepAnchor, so to may be smaller than
// from and give a backward selection.
void select(TextBox* box, qsizetype from, qsizetype to) {
    QTextCursor c = box->textCursor();
    c.setPosition(static_cast<int>(displayOf(box->text(), from)));
    c.setPosition(static_cast<int>(displayOf(box->text(), to)), QTextCursor::KeepAnchor);
    box->setTextCursor(c);
}

// Extra modifiers are added to Control, as in Ctrl+Shift+Z for redo.
void ctrl(TextBox* box, Qt::Key key, Qt::KeyboardModifiers more = {}) {
    WidgetInput::key(box, key, Qt::ControlModifier | more);
}

// Places the caret first, so the drop point (the centre of the cursor rect) is the stored offset.
// It then sends enter, move and drop to the viewport in the order a real drag delivers them, all
// with a copy action.
void drop(TextBox* box, const QString& text, qsizetype stored) {
    QMimeData data;
    data.setText(text);
    caret(box, stored);
    const QPoint at = box->cursorRect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &move);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &dropped);
}

} // namespace

// SetUp points the input seam at answer, so the signature question returns at once with whatever
// the test put there. TearDown clears the seam before the base fixture tears down.
class TextEdits : public CaptureFixture {
protected:
    void SetUp() override {
        CaptureFixture::SetUp();
        seams().input = [this](const QString&, const QString&) { return answer; };
    }
    void TearDown() override {
        seams().input = {};
        CaptureFixture::TearDown();
    }
    // Shows text from slot 3, as a selection does.
    void show(const QString& text) {
        // Four list entries are added only once; after that, selecting 2 and then 3 changes the
        // selection, so slot 3 is shown again with its new text even when it was current from the
        // previous case.
        history().setText(3, text);
        if (form->lstTxt->count() == 0)
            for (int i = 0; i < 4; ++i)
                form->lstTxt->addItem(funTxtLabel(i));
        form->lstTxt->selectPosition(2);
        form->lstTxt->selectPosition(3);
    }
    QString answer; // what the signature question is answered

public:
    // Ctrl+F, answered with signature.
    void removeSignature(const QString& signature) {
        // Must be set before the click, because the seam reads answer when the click asks its
        // question.
        answer = signature;
        form->menuClearICP_Click();
    }
};

// Each case shows its original in slot 3, runs its edit, and checks both the slot and text()
// against want. A final Z typed at the end checks that the position mapping still holds
// afterwards.
TEST_F(TextEdits, EachEditChangesExactlyWhatItTouches) {
    const QString m = mixed();
    const qsizetype beta = m.indexOf(QLatin1String("beta"));
    const qsizetype delta = m.indexOf(QLatin1String("delta"));
    const qsizetype zeta = m.indexOf(QLatin1String("zeta"));
    const QString g = groupedText();
    const qsizetype line5000 = g.indexOf(QLatin1String("line 5000"));
    const qsizetype line5001 = g.indexOf(QLatin1String("line 5001"));
    const qsizetype line5002 = g.indexOf(QLatin1String("line 5002"));
    const QString big = largeText();
    // Works on a copy of the text, so m and g stay as they are. Example: with(m, beta - 2, 2, {})
    // drops the CR LF that ends "alpha".
    const auto with = [](QString text, qsizetype at, qsizetype removed, const QString& added) {
        return text.replace(at, removed, added);
    };
    const struct {
        const char* name;
        QString original;
        std::function<void(TextEdits&, TextBox*)> edit;
        QString want;
    } cases[] = {
        {"an X typed at the end", m,
         [](TextEdits&, TextBox* b) {
             b->moveCursor(QTextCursor::End);
             WidgetInput::type(b, QStringLiteral("X"));
         },
         m + QStringLiteral("X")},
        {"an X typed at the start", m,
         [](TextEdits&, TextBox* b) { WidgetInput::type(b, QStringLiteral("X")); }, QStringLiteral("X") + m},
        {"typed right after a CR LF", m,
         [beta](TextEdits&, TextBox* b) {
             // beta lies just after the CR LF, so the caret sits at the start of the beta line.
             caret(b, beta);
             WidgetInput::type(b, QStringLiteral("XY"));
         },
         with(m, beta, 0, QStringLiteral("XY"))},
        {"Backspace after a CR LF takes the pair", m,
         [beta](TextEdits&, TextBox* b) {
             // The box shows the pair as one break, so a single Backspace is expected to remove
             // both stored characters.
             caret(b, beta);
             WidgetInput::key(b, Qt::Key_Backspace);
         },
         with(m, beta - 2, 2, {})},
        {"Delete before a lone CR takes the CR", m,
         [delta](TextEdits&, TextBox* b) {
             // delta - 1 is the lone CR after "gamma".
             caret(b, delta - 1);
             WidgetInput::key(b, Qt::Key_Delete);
         },
         with(m, delta - 1, 1, {})},
        {"Return types a line feed", m,
         [zeta](TextEdits&, TextBox* b) {
             // zeta + 2 falls inside "zeta", after "ze". The key carries "\r", yet the stored text
             // is expected to get "\n".
             caret(b, zeta + 2);
             WidgetInput::key(b, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
         },
         with(m, zeta + 2, 0, QStringLiteral("\n"))},
        {"Shift+Return types a line feed", m,
         [](TextEdits&, TextBox* b) {
             WidgetInput::key(b, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
         },
         QStringLiteral("\n") + m},
        {"Ctrl+Tab types a tab", m,
         [zeta](TextEdits&, TextBox* b) {
             caret(b, zeta);
             // Ctrl+Tab is expected to insert a tab at the caret.
             ctrl(b, Qt::Key_Tab);
         },
         with(m, zeta, 0, QStringLiteral("\t"))},
        {"typing over a selection across breaks", m,
         [beta, zeta](TextEdits&, TextBox* b) {
             // zeta - 1 is the U+2029 before zeta, so the selection runs from "ta" of beta through
             // CR LF, CR and U+2028 and stops just before that U+2029, which is kept.
             select(b, beta + 2, zeta - 1);
             WidgetInput::type(b, QStringLiteral("Q"));
         },
         with(m, beta + 2, zeta - 1 - beta - 2, QStringLiteral("Q"))},
        {"a paste keeps what it pastes", m,
         [delta](TextEdits&, TextBox* b) {
             // CR LF, CR and U+2029 are expected to be stored exactly as they were on the
             // clipboard.
             QGuiApplication::clipboard()->setText(u(u"P\r\nQ\rR\u2029S"));
             caret(b, delta);
             ctrl(b, Qt::Key_V);
         },
         with(m, delta, 0, u(u"P\r\nQ\rR\u2029S"))},
        {"a cut takes the stored characters, and a paste puts them back elsewhere", m,
         [beta, zeta](TextEdits&, TextBox* b) {
             // beta is 7 in m, so beta - 4 = 3 and the cut is the 8 stored characters
             // "ha\r\nbeta". The cut shifts zeta 8 to the left, so zeta - 8 is where zeta stood
             // before, which matches want (insert at zeta, then remove the 8 at beta - 4).
             select(b, beta - 4, beta + 4); // "ha\r\nbeta"
             ctrl(b, Qt::Key_X);
             EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ha\r\nbeta"));
             caret(b, zeta - 8);
             ctrl(b, Qt::Key_V);
         },
         with(with(m, zeta, 0, QStringLiteral("ha\r\nbeta")), beta - 4, 8, {})},
        {"a drop keeps what it drops", m,
         [zeta](TextEdits&, TextBox* b) { drop(b, QStringLiteral("D\r\rE\r\n"), zeta); },
         with(m, zeta, 0, QStringLiteral("D\r\rE\r\n"))},
        {"a drag within the box moves the text", m,
         [beta, zeta](TextEdits&, TextBox* b) {
             // beta to beta + 6 covers "beta\r\n". The target is worked out from the box's text
             // before the move, and want is the same text inserted at zeta with the original
             // removed.
             select(b, beta, beta + 6); // "beta\r\n"
             b->moveSelection(static_cast<int>(displayOf(b->text(), zeta)));
         },
         with(with(m, zeta, 0, QStringLiteral("beta\r\n")), beta, 6, {})},
        {"undo of a removed CR LF brings the pair back", m,
         [beta](TextEdits&, TextBox* b) {
             // The first Backspace takes the CR LF and the second the "a" of "alpha". After one
             // Ctrl+Z the expected text has both back and U lands at beta.
             caret(b, beta);
             WidgetInput::key(b, Qt::Key_Backspace);
             WidgetInput::key(b, Qt::Key_Backspace);
             ctrl(b, Qt::Key_Z);
             WidgetInput::type(b, QStringLiteral("U"));
         },
         with(m, beta, 0, QStringLiteral("U"))},
        {"undo and redo of typing and a paste", m,
         [delta](TextEdits&, TextBox* b) {
             // Two undos take back the paste and the typing, and Ctrl+Y and Ctrl+Shift+Z each redo
             // one step, leaving "abc\r\n" at delta.
             caret(b, delta);
             WidgetInput::type(b, QStringLiteral("abc"));
             QGuiApplication::clipboard()->setText(QStringLiteral("\r\n"));
             ctrl(b, Qt::Key_V);
             ctrl(b, Qt::Key_Z);
             ctrl(b, Qt::Key_Z);
             ctrl(b, Qt::Key_Y);
             ctrl(b, Qt::Key_Z, Qt::ShiftModifier);
         },
         with(m, delta, 0, QStringLiteral("abc\r\n"))},
        {"a signature removed, a CR LF right beside it kept", m + QStringLiteral("--sig\r\nmore--SIG"),
         [](TextEdits& t, TextBox*) { t.removeSignature(QStringLiteral("--sig")); },
         m + QStringLiteral("\r\nmore")},
        {"a signature removed and taken back", m + QStringLiteral("--sig\r\n--sig"),
         [](TextEdits& t, TextBox* b) {
             // As the case before shows, "--SIG" goes as well as "--sig", so the match ignores
             // case. One Ctrl+Z is expected to bring both back.
             t.removeSignature(QStringLiteral("--sig"));
             ctrl(b, Qt::Key_Z);
             b->moveCursor(QTextCursor::End);
             WidgetInput::type(b, QStringLiteral("!"));
         },
         m + QStringLiteral("--sig\r\n--sig!")},
        {"grouped: typed inside a group", g,
         [line5000](TextEdits&, TextBox* b) {
             caret(b, line5000 + 4);
             WidgetInput::type(b, QStringLiteral("X"));
         },
         with(g, line5000 + 4, 0, QStringLiteral("X"))},
        {"grouped: Backspace at a line start takes its break, whichever it is", g,
         [line5001, line5002](TextEdits&, TextBox* b) {
             caret(b, line5002);
             WidgetInput::key(b, Qt::Key_Backspace);
             caret(b, line5001);
             WidgetInput::key(b, Qt::Key_Backspace);
         },
         with(with(g, line5002 - 2, 2, {}), line5001 - 1, 1, {})}, // "\r\n" and "\r"
        {"grouped: a selection over groups replaced, and undone", g,
         [line5000](TextEdits&, TextBox* b) {
             // The selection spans 500 stored characters across many lines; typing and a single
             // undo are expected to leave g unchanged.
             select(b, line5000, line5000 + 500);
             WidgetInput::type(b, QStringLiteral("Q"));
             ctrl(b, Qt::Key_Z);
         },
         g},
        {"still going in: keys typed at once are all applied", big,
         [](TextEdits&, TextBox* b) {
             // Typing while the text is still loading is expected to end the load and apply all
             // three keys at the start.
             ASSERT_TRUE(b->loading());
             WidgetInput::type(b, QStringLiteral("XYZ"));
             EXPECT_FALSE(b->loading());
         },
         QStringLiteral("XYZ") + big},
        {"still going in: a paste is applied", big,
         [](TextEdits&, TextBox* b) {
             // As with typing, a paste during the load lands at offset 0 with its CR LF kept.
             ASSERT_TRUE(b->loading());
             QGuiApplication::clipboard()->setText(QStringLiteral("p\r\n"));
             ctrl(b, Qt::Key_V);
         },
         QStringLiteral("p\r\n") + big},
        {"still going in: a drop is applied", big,
         [](TextEdits&, TextBox* b) {
             // The drop point is stored offset 0, which is already loaded.
             ASSERT_TRUE(b->loading());
             drop(b, QStringLiteral("d"), 0);
         },
         QStringLiteral("d") + big},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.original);
        // Makes sure the show step worked, so a later mismatch comes from the edit itself.
        ASSERT_EQ(form->txtMain->text(), c.original);
        c.edit(*this, form->txtMain);
        EXPECT_EQ(history().text(3), c.want);
        EXPECT_EQ(form->txtMain->text(), c.want);
        // The box still knows where everything is: one more key lands at the end.
        form->txtMain->moveCursor(QTextCursor::End);
        WidgetInput::type(form->txtMain, QStringLiteral("Z"));
        EXPECT_EQ(history().text(3), c.want + QStringLiteral("Z"));
    }
}

// The run of x is longer than kLongLine, so the text is shown cut and read-only. Typing changes
// nothing, a copy gives the stored characters, and the signature removal still edits the slot,
// taking "-Sig" and "-sig" alike.
TEST_F(TextEdits, ATextShownCutStaysReadOnlyAndASignatureLeavesEveryOtherCharacter) {
    const QString text = QStringLiteral("a\r\nb\r") + QString(TextBox::kLongLine + 5, QLatin1Char('x')) +
                         QStringLiteral("-Sig\r\n-sig");
    show(text);
    form->txtMain->finishLoading();
    ASSERT_TRUE(form->txtMain->isReadOnly());
    WidgetInput::type(form->txtMain, QStringLiteral("typed"));
    EXPECT_EQ(history().text(3), text);
    // A copy gives the stored characters, without the display's cuts.
    form->txtMain->selectAll();
    form->txtMain->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    answer = QStringLiteral("-sig");
    form->menuClearICP_Click();
    const QString want = QStringLiteral("a\r\nb\r") + QString(TextBox::kLongLine + 5, QLatin1Char('x')) +
                         QStringLiteral("\r\n");
    EXPECT_EQ(history().text(3), want);
    EXPECT_EQ(form->txtMain->text(), want);
}

// 1500 lines ending only in lone CR add up to more than kLongLine, yet the box is expected to stay
// editable, so a lone CR has to end a line.
TEST_F(TextEdits, LinesEndAtALoneCrSoACrOnlyTextStaysEditable) {
    QString text;
    for (int i = 0; i < 1500; ++i)
        text += QStringLiteral("line of a classic Mac text %1\r").arg(i);
    ASSERT_GT(text.size(), TextBox::kLongLine);
    show(text);
    form->txtMain->finishLoading();
    EXPECT_FALSE(form->txtMain->isReadOnly());
    form->txtMain->moveCursor(QTextCursor::End);
    WidgetInput::type(form->txtMain, QStringLiteral("X"));
    EXPECT_EQ(history().text(3), text + QStringLiteral("X"));
}

// Random runs of keys, pastes, selections and undo: after every step the box shows the stored
// text (line breaks aside, which may show differently), and undoing every step gives back the
// original exactly, redoing them the edited text.
TEST_F(TextEdits, RandomEditsAllTakenBackGiveTheOriginalExactly) {
    // Drops every character that DisplayMap::breaksBlock reports and U+2028, so the document and
    // the stored text can be compared while their line breaks show differently.
    const auto withoutBreaks = [](QString s) {
        s.removeIf([](QChar c) { return DisplayMap::breaksBlock(c) || c == QChar::LineSeparator; });
        return s;
    };
    // The fixed seed makes every run follow the same steps.
    QRandomGenerator random(1812);
    for (const QString& original : {mixed(), groupedText()}) {
        show(original);
        TextBox* box = form->txtMain;
        for (int i = 0; i < 150; ++i) {
            SCOPED_TRACE(i);
            // characterCount includes the final paragraph separator, so valid positions run from 0
            // to size.
            const int size = box->document()->characterCount() - 1;
            QTextCursor c = box->textCursor();
            c.setPosition(random.bounded(size + 1));
            // One step in four extends the selection by 0 to 7 characters, capped at size.
            if (random.bounded(4) == 0)
                c.setPosition(std::min(size, c.position() + random.bounded(8)), QTextCursor::KeepAnchor);
            box->setTextCursor(c);
            // Values 0 to 5 pick typing, Backspace, Delete, Return, paste and cut; 6 is undo.
            switch (random.bounded(7)) {
            case 0:
                WidgetInput::type(box, QStringLiteral("k"));
                break;
            case 1:
                WidgetInput::key(box, Qt::Key_Backspace);
                break;
            case 2:
                WidgetInput::key(box, Qt::Key_Delete);
                break;
            case 3:
                WidgetInput::key(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                break;
            case 4:
                QGuiApplication::clipboard()->setText(u(u"p\r\nq\r\u2029"));
                ctrl(box, Qt::Key_V);
                break;
            case 5:
                ctrl(box, Qt::Key_X);
                break;
            default:
                ctrl(box, Qt::Key_Z);
                break;
            }
            // After each step the document and text() agree apart from breaks, and slot 3 follows
            // the box.
            ASSERT_EQ(withoutBreaks(box->document()->toRawText()), withoutBreaks(box->text()));
            ASSERT_EQ(history().text(3), box->text());
        }
        const QString edited = box->text();
        // The 200 cap ends the loop even if canUndo never turns false.
        for (int i = 0; i < 200 && box->canUndo(); ++i)
            ctrl(box, Qt::Key_Z);
        EXPECT_EQ(box->text(), original);
        EXPECT_EQ(history().text(3), original);
        // Redoing every step is expected to give back the text as it stood after the 150 steps.
        for (int i = 0; i < 200 && box->canRedo(); ++i)
            ctrl(box, Qt::Key_Y);
        EXPECT_EQ(box->text(), edited);
    }
}
