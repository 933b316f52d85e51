// SPDX-License-Identifier: GPL-3.0-or-later
// What the text box shows of a stored text, and how a change on show becomes a change of the stored
// text, without a widget: tables of texts and changes, each checked against the stored string.
#include "mainwindow/DisplayedText.h"

#include <gtest/gtest.h>

namespace {

QString u(const char16_t* s) {
    return QString::fromUtf16(s);
}

constexpr QChar kLs = QChar::LineSeparator;
constexpr QChar kPs = QChar::ParagraphSeparator;

// Every display position maps to a stored position and back.
void expectMapRoundTrip(const DisplayedText& text) {
    const DisplayMap& map = text.map();
    ASSERT_EQ(map.storedSize(), text.stored().size());
    // The end position, d equal to displaySize, is included. Each stored position must lie within
    // the text and map back to the same display position.
    for (qsizetype d = 0; d <= map.displaySize(); ++d) {
        const qsizetype s = map.storedAt(d);
        ASSERT_LE(s, text.stored().size());
        ASSERT_EQ(map.displayAt(s), d) << "display " << d;
    }
}

// Numbered lines, each followed by end: lines(3, "\n") gives "l0\nl1\nl2\n", 9 characters.
QString lines(int count, const QString& end) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("l%1").arg(i) + end;
    return text;
}

TEST(DisplayedText, WhatIsShownOfAStoredText) {
    // One character over kLongLine, so the text must be cut.
    const QString longLine(DisplayedText::kLongLine + 1, QLatin1Char('x'));
    QString straddling = longLine;
    // The high surrogate sits at kDisplayLine - 1 and the low one at kDisplayLine, so a cut at
    // kDisplayLine would split the pair. The expected line feed therefore comes after the pair.
    straddling[DisplayedText::kDisplayLine - 1] = QChar(0xD83D); // a surrogate pair across the cut
    straddling[DisplayedText::kDisplayLine] = QChar(0xDE00);
    const struct {
        const char* name;
        QString stored;
        bool cut;
        // Characters of the display form to check: position, character.
        std::vector<std::pair<qsizetype, QChar>> shown;
        qsizetype displaySize;
    } cases[] = {
        {"a short text is shown as it is",
         u(u"a\r\nb\rc\u2028d\u2029e\uFDD0f"),
         false,
         {{1, QLatin1Char('\r')}, {2, QLatin1Char('\n')}, {4, QLatin1Char('\r')}},
         12},
        {"many lines are grouped: line separators, a line feed every block",
         lines(DisplayedText::kGroupLinesFrom, QStringLiteral("\n")),
         false,
         // l0..l9 take 3 characters with their break, l10..l15 4: the 16th break ends the block.
         {{2, kLs}, {49, kLs}, {53, QLatin1Char('\n')}, {54, QLatin1Char('l')}},
         lines(DisplayedText::kGroupLinesFrom, QStringLiteral("\n")).size()},
        {"grouped CR LF pairs are one break each",
         lines(DisplayedText::kGroupLinesFrom, QStringLiteral("\r\n")),
         false,
         {{2, kLs}, {3, QLatin1Char('l')}},
         lines(DisplayedText::kGroupLinesFrom, QStringLiteral("\n")).size()},
        {"grouped lone CR, U+2029 and U+FDD0 are breaks",
         lines(DisplayedText::kGroupLinesFrom, QStringLiteral("\r")) + u(u"a\u2029b\uFDD0c"),
         false,
         {{2, kLs}},
         lines(DisplayedText::kGroupLinesFrom, QStringLiteral("\r")).size() + 5},
        {"an over-long line is cut into display lines",
         longLine,
         true,
         {{DisplayedText::kDisplayLine, QLatin1Char('\n')},
          {DisplayedText::kDisplayLine + 1, QLatin1Char('x')}},
         longLine.size() + 2},
        {"a cut never splits a surrogate pair",
         straddling,
         true,
         {{DisplayedText::kDisplayLine - 1, QChar(0xD83D)},
          {DisplayedText::kDisplayLine, QChar(0xDE00)},
          {DisplayedText::kDisplayLine + 1, QLatin1Char('\n')}},
         straddling.size() + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayedText text;
        text.reset(c.stored);
        const QString display = text.wholeDisplay();
        // Each case is reset and shown whole, and must leave no piece pending.
        EXPECT_EQ(text.cut(), c.cut);
        EXPECT_FALSE(text.pending());
        EXPECT_EQ(display.size(), c.displaySize);
        for (const auto& [at, want] : c.shown)
            EXPECT_EQ(display.at(at), want) << "at " << at;
        // Showing must never alter the stored text, whatever breaks it contains.
        EXPECT_TRUE(text.stored().equals(c.stored));
        if (c.stored.size() < 100) {
            ASSERT_NO_FATAL_FAILURE(expectMapRoundTrip(text));
        }
        // Any stretch of the display gives back exactly the stored characters it stands for.
        EXPECT_EQ(text.storedBetween(0, display.size()), c.stored);
    }
}

TEST(DisplayedText, ALargeTextGoesInPiecesThatAddUpToTheWhole) {
    // Pieces end after a line end, never between CR and LF; put pairs right at the piece size.
    QString stored;
    // Repeats a mixed CJK and Latin line ending in CR LF until the text is longer than kLargeText,
    // so large() must hold.
    while (stored.size() <= DisplayedText::kLargeText)
        stored += QStringLiteral("剪贴板 line\r\n");
    // Plants one pair starting at kPiece - 1, whose LF falls exactly on the first piece boundary,
    // and another starting at 2 * kPiece.
    for (qsizetype at : {DisplayedText::kPiece - 1, 2 * DisplayedText::kPiece})
        stored.replace(at, 2, QStringLiteral("\r\n"));
    DisplayedText text;
    text.reset(stored);
    ASSERT_TRUE(text.large());
    QString pieces;
    int count = 0;
    while (text.pending()) {
        pieces += text.nextPiece();
        ++count;
        // The map grows with each piece, so its stored size is how much of the stored text is
        // shown so far. The assertion fails if that point falls between a CR and its LF.
        const qsizetype shownStored = text.map().storedSize();
        ASSERT_FALSE(shownStored < stored.size() && stored.at(shownStored) == QLatin1Char('\n') &&
                     stored.at(shownStored - 1) == QLatin1Char('\r'))
            << "a piece ended inside a CR LF pair at " << shownStored;
    }
    // More than two pieces, so the text was split at least twice.
    EXPECT_GT(count, 2);
    EXPECT_EQ(pieces, text.wholeDisplay());
    EXPECT_EQ(text.storedBetween(0, text.map().displaySize()), stored);
}

TEST(DisplayedText, AChangeOnShowIsThatChangeOfTheStoredText) {
    const QString crlf = QStringLiteral("alpha\r\nbeta");
    const struct {
        const char* name;
        QString stored;
        qsizetype position, removed;
        QString now; // what the document shows there afterwards
        std::optional<QString> pasted;
        std::optional<QString> want; // the stored text afterwards; none: no change
    } cases[] = {
        {"a key at the end", crlf, 10, 0, QStringLiteral("X"), {}, QStringLiteral("alpha\r\nbetaX")},
        {"deleting the break of a pair deletes both", crlf, 5, 1, {}, {}, QStringLiteral("alphabeta")},
        {"Return is stored as a line feed",
         QStringLiteral("ab"),
         1,
         0,
         QString(kPs),
         {},
         QStringLiteral("a\nb")},
        {"a break typed over a break keeps the stored one", crlf, 5, 1, QString(kPs), {}, std::nullopt},
        {"a lone CR and U+2028 stay when typing beside them",
         u(u"a\rb\u2028c"),
         3,
         0,
         QStringLiteral("Y"),
         {},
         u(u"a\rbY\u2028c")},
        {"pasted text is stored as it came", QStringLiteral("ab"), 1, 0, u(u"p\u2029q\u2029r"),
         QStringLiteral("p\r\nq\rr"), QStringLiteral("ap\r\nq\rrb")},
        {"pasted text the document changed otherwise is taken as shown", QStringLiteral("ab"), 1, 0,
         QStringLiteral("pq"), QStringLiteral("p\r\nq"), QStringLiteral("apqb")},
        {"a whole block reported changes only what differs",
         crlf,
         0,
         5,
         QStringLiteral("alXpha"),
         {},
         QStringLiteral("alXpha\r\nbeta")},
        {"a report of nothing new changes nothing", crlf, 0, 5, QStringLiteral("alpha"), {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayedText text;
        text.reset(c.stored);
        // The document counts a CR LF pair as one position. For "alpha\r\nbeta", wholeDisplay has
        // 11 characters and the document 10, which is why "a key at the end" uses position 10.
        const qsizetype shown = text.wholeDisplay().size() - (c.stored.count(QStringLiteral("\r\n")));
        // The document size the report should leave. For that first case, 10 - 0 + 1 = 11.
        const qsizetype after = shown - c.removed + c.now.size();
        ASSERT_TRUE(text.fits(c.position, c.removed, c.now.size(), after));
        // fits takes the exact size and rejects one more, so it checks the document's size
        // exactly.
        EXPECT_FALSE(text.fits(c.position, c.removed, c.now.size(), after + 1));
        // Copied because userChange takes a pointer, while the case table is const.
        std::optional<QString> pasted = c.pasted;
        const auto change = text.userChange(c.position, c.removed, c.now, &pasted);
        // No change means the stored text stays as it was, as when a break is typed over a break.
        ASSERT_EQ(change.has_value(), c.want.has_value());
        if (!change) continue;
        QString made = c.stored;
        // Replaying the recorded edit on the original text must give the expected result, so the
        // undo record agrees with what make stores.
        made.replace(change->edit.at, change->edit.removed.size(), change->edit.added);
        EXPECT_EQ(made, *c.want) << "the change as recorded for undo";
        text.make(*change);
        EXPECT_EQ(text.stored().toString(), *c.want);
        // After make, the map's display size must equal the size the document reported.
        EXPECT_EQ(text.map().displaySize(), after);
        ASSERT_NO_FATAL_FAILURE(expectMapRoundTrip(text));
    }
}

TEST(DisplayedText, StoredEditsAreShownWholeBreaksAtATime) {
    const struct {
        const char* name;
        QString stored;
        QList<TextEdit> edits;
        QString want;
        // The display changes asked for: first, last, content.
        std::vector<DisplayedText::Shown> shown;
    } cases[] = {
        {"inside a CR LF pair the whole break is replaced",
         QStringLiteral("a\r\nb"),
         {{2, {}, QStringLiteral("Z")}},
         QStringLiteral("a\rZ\nb"),
         {{1, 2, QStringLiteral("\rZ\n")}}},
        {"taking a character out of a pair",
         QStringLiteral("a\r\nb"),
         {{1, QStringLiteral("\r"), {}}},
         QStringLiteral("a\nb"),
         {{1, 2, QStringLiteral("\n")}}},
        {"many edits from the end back, in one pass",
         QStringLiteral("x--s\r\ny--s\r\n"),
         {{7, QStringLiteral("--s"), {}}, {1, QStringLiteral("--s"), {}}},
         QStringLiteral("x\r\ny\r\n"),
         {{6, 9, {}}, {1, 4, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayedText text;
        text.reset(c.stored);
        // The display is built before editing, so apply works on a text that has already been
        // shown.
        text.wholeDisplay();
        std::vector<DisplayedText::Shown> asked;
        // apply reports each display change through the callback, in order, and the test collects
        // them.
        text.apply(c.edits, [&](const DisplayedText::Shown& s) { asked.push_back(s); });
        EXPECT_EQ(text.stored().toString(), c.want);
        ASSERT_EQ(asked.size(), c.shown.size());
        for (size_t i = 0; i < asked.size(); ++i) {
            // In the first case, a Z stored between CR and LF makes the whole pair's display span,
            // 1 to 2, be replaced with "\rZ\n".
            EXPECT_EQ(asked[i].first, c.shown[i].first) << i;
            EXPECT_EQ(asked[i].last, c.shown[i].last) << i;
            EXPECT_EQ(asked[i].content, c.shown[i].content) << i;
        }
        ASSERT_NO_FATAL_FAILURE(expectMapRoundTrip(text));
    }
}

} // namespace
