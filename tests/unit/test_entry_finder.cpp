// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptureFixture.h"
#include "TestSettings.h"

#include "desktop/StartOptions.h"
#include "history/EntryFinder.h"
#include "history/FoldedSearch.h"
#include "history/RemoteAnswers.h"

#include <QRandomGenerator>

namespace {

using Kind = ClipHistory::Kind;

// Keeps the labels in the order find returns them, so every comparison below checks the ranking as
// well as which entries matched.
QStringList labelsOf(const QList<EntryFinder::Hit>& hits) {
    QStringList labels;
    for (const auto& hit : hits)
        labels << hit.label;
    return labels;
}

// Five entries: three texts in slots 00 to 02 and two pictures in slots 00 and 01. The finder is
// reset only after all of them are captured, and a test that adds entries later resets it again
// before searching.
class EntryFinderTest : public HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        copyText(QStringLiteral("Apple pie\nrecipe"));                     // 文本00
        copyText(QStringLiteral("first line only\nthe word PIE is here")); // 文本01
        copyText(QStringLiteral("中文内容 mixed Ünïcode"));                // 文本02
        copyPicture(solid(Qt::red, QSize(640, 480)));                      // 图像00
        copyPicture(solid(Qt::blue, QSize(3, 2)));                         // 图像01
        finder.reset(history());
    }
    EntryFinder finder;
};

// The empty query lists every entry, texts before pictures and newest first within each kind. A
// picture matches on its size, whether the query uses × or a typed x, and in either case.
TEST_F(EntryFinderTest, FindsByAnyPieceOfTheWholeTextIgnoringCaseNewestFirst) {
    const struct {
        const char* query;
        QStringList expected;
    } cases[] = {
        {"", {"文本02", "文本01", "文本00", "图像01", "图像00"}},
        {"pie", {"文本01", "文本00"}},
        {"PIE IS", {"文本01"}}, // past the first line
        {"recipe", {"文本00"}},
        {"ünïcode", {"文本02"}}, // case folded beyond ASCII
        {"中文", {"文本02"}},
        {"640×480", {"图像00"}},
        {"640x4", {"图像00"}}, // the size as typed on a keyboard
        {"3X2", {"图像01"}},
        {"nowhere", {}},
    };
    for (const auto& c : cases) {
        QStringList expected;
        for (const QString& e : c.expected)
            expected << e;
        EXPECT_EQ(labelsOf(finder.find(QString::fromUtf8(c.query))), expected) << c.query;
    }
}

// Each query is checked against a new finder. The list narrows, then widens ("pie ix" back to
// "pie"), then jumps to unrelated queries ("e", "r"). A result kept from an earlier query may
// therefore only be reused when the new query still extends it.
TEST_F(EntryFinderTest, TypingOnAndBackAfterAMissFindsWhatAFreshSearchFinds) {
    // Each step's answer must equal a fresh finder's: narrowing may skip work, never entries.
    const char* steps[] = {"p",      "pi",  "pie", "pie ", "pie i", "pie is",
                           "pie ix", "pie", "e",   "e ",   "r",     "re"};
    for (const char* step : steps) {
        EntryFinder fresh;
        fresh.reset(history());
        const QString q = QString::fromUtf8(step);
        EXPECT_EQ(labelsOf(finder.find(q)), labelsOf(fresh.find(q))) << step;
    }
}

// The text becomes Texts slot 3. Its first line is 200 x's, so the shown line is kLineChars x's
// followed by an ellipsis (U+2026). A picture's shown line is its size.
TEST_F(EntryFinderTest, AHitShowsItsLabelAndFirstLineCut) {
    copyText(QString(200, QLatin1Char('x')) + QStringLiteral("\nsecond"));
    finder.reset(history());
    const auto hits = finder.find(QStringLiteral("second"));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].entry, (EntryIndex::Entry{Kind::Texts, 3}));
    EXPECT_EQ(hits[0].line, QString(EntryFinder::kLineChars, QLatin1Char('x')) + QChar(0x2026));
    EXPECT_EQ(finder.find(QStringLiteral("640"))[0].line, QStringLiteral("640×480"));
}

TEST_F(EntryFinderTest, AfterAWrapTheOverwrittenOrderIsNewestFirst) {
    // The fixture's texts are cleared first so the new ones fill slots from 0.
    history().emptyTexts();
    // 103 texts in 100 slots: entries 100 to 102 overwrite slots 0 to 2. The newest is "entry 102"
    // in 文本02, and the oldest left is "entry 3" in 文本03.
    for (int i = 0; i < 103; ++i)
        copyText(QStringLiteral("entry %1").arg(i));
    finder.reset(history());
    const auto hits = finder.find(QStringLiteral("entry"));
    ASSERT_EQ(hits.size(), 100);
    EXPECT_EQ(hits.first().label, QStringLiteral("文本02")); // "entry 102" overwrote slot 2
    EXPECT_EQ(hits.last().label, QStringLiteral("文本03"));
}

// A tab becomes a space, and the line ends at CR or LF. The emoji fills units 2 and 3, so a cut at
// 3 would split it; the cut falls back to 2 units before the ellipsis.
TEST(EntryIndexLines, FirstLineIsCutWithoutSplittingACharacter) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    const struct {
        QString text;
        int max;
        QString expected;
    } cases[] = {
        {QStringLiteral("short"), 40, QStringLiteral("short")},
        {QStringLiteral("a\tb\r\nc"), 40, QStringLiteral("a b")},
        {QStringLiteral("abcdef"), 3, QStringLiteral("abc…")},
        {QStringLiteral("ab") + emoji + QStringLiteral("cd"), 3, QStringLiteral("ab…")},
        {QString(), 40, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntryIndex::firstLine(c.text, c.max), c.expected) << c.text.toStdString();
}

// Uses the same five entries as EntryFinderTest.
class RemoteAnswersTest : public EntryFinderTest {};

TEST_F(RemoteAnswersTest, ListsEveryEntryWithKindSizeAndFirstLine) {
    // Status line first, then one row per entry: label, kind, size and first line, separated by
    // tabs. A text's size is its UTF-8 byte count. "Apple pie\nrecipe" is 16, and 中文内容 mixed
    // Ünïcode is 12 + 7 + 9 = 28, not its 18 characters. A picture shows width×height and an empty
    // line.
    const QByteArray expected = "0\n"
                                "文本00\ttext\t16\tApple pie\n"
                                "文本01\ttext\t36\tfirst line only\n"
                                "文本02\ttext\t28\t中文内容 mixed Ünïcode\n"
                                "图像00\tpicture\t640×480\t\n"
                                "图像01\tpicture\t3×2\t\n";
    EXPECT_EQ(RemoteAnswers::answer(history(), "list", {}), expected);
}

TEST_F(RemoteAnswersTest, PrintGivesTheExactBytesAndCopyHandsTheEntryOver) {
    const QString text =
        QStringLiteral("line one\r\nline two\n\ttab 中文 ") + QString::fromUtf8("\xF0\x9F\x98\x80");
    copyText(text); // 文本03
    // print must return the text's UTF-8 bytes unchanged, including CRLF, the tab and the
    // surrogate pair.
    const auto reply = RemoteAnswers::parse(RemoteAnswers::answer(history(), "print 文本03", {}));
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(reply.out, text.toUtf8());
    EXPECT_TRUE(reply.err.isEmpty());

    QList<EntryIndex::Entry> copied;
    const auto copy = [&copied](const EntryIndex::Entry& e) { copied << e; };
    // copy hands the entry to the callback as {Pictures, 1} rather than acting on it itself.
    EXPECT_EQ(RemoteAnswers::parse(RemoteAnswers::answer(history(), "copy 图像01", copy)).status, 0);
    EXPECT_EQ(copied, (QList<EntryIndex::Entry>{{Kind::Pictures, 1}}));
}

TEST_F(RemoteAnswersTest, FailuresHaveTheirOwnStatusAndNothingOnStandardOutput) {
    int copies = 0;
    const auto copy = [&copies](const EntryIndex::Entry&) { ++copies; };
    const struct {
        QByteArray line;
        int status;
    } cases[] = {
        {"print 文本09", RemoteAnswers::kExitUnknownLabel}, {"copy 图像07", RemoteAnswers::kExitUnknownLabel},
        {"print 图像00", RemoteAnswers::kExitNotText},      {"print", RemoteAnswers::kExitUsage},
        {"frobnicate 文本00", RemoteAnswers::kExitUsage},
    };
    for (const auto& c : cases) {
        const auto reply = RemoteAnswers::parse(RemoteAnswers::answer(history(), c.line, copy));
        EXPECT_EQ(reply.status, c.status) << c.line.constData();
        EXPECT_TRUE(reply.out.isEmpty()) << c.line.constData();
        EXPECT_TRUE(reply.err.startsWith("zepaclip: ")) << c.line.constData();
    }
    EXPECT_EQ(copies, 0);
    // An answer cut off before its status line is no success.
    EXPECT_EQ(RemoteAnswers::parse("").status, 1);
    EXPECT_EQ(RemoteAnswers::parse("0").status, 1);
}

} // namespace

namespace {

// The fixed seed 7 makes any failing text, needle and start repeatable from the printed message.
TEST(FoldedSearch, FindsWhatQtsCaseInsensitiveSearchFinds) {
    // Texts with the characters the fast path must not get wrong: the Kelvin sign and the long s
    // (folded onto k and s), letters with two cases beyond ASCII, CJK, digits, surrogate pairs.
    const QString alphabet = QStringLiteral("abkKsSzZ \n0123中文剪ÜüİıΣσς") + QChar(0x212A) + QChar(0x017F) +
                             QString::fromUtf8("\xF0\x9F\x98\x80");
    QRandomGenerator random(7);
    auto pick = [&](int length) {
        QString s;
        for (int i = 0; i < length; ++i)
            s += alphabet[random.bounded(static_cast<int>(alphabet.size()))];
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        const QString text = pick(random.bounded(1, 60));
        // Half the needles come from the text itself, with their case turned over.
        QString needle = pick(random.bounded(1, 4));
        // On odd rounds the needle is taken from the text itself and its case is flipped. Rounds 1
        // mod 4 use upper case and rounds 3 mod 4 lower case, so a match is known to exist.
        if (round % 2) {
            const int at = random.bounded(static_cast<int>(text.size()));
            needle = text.mid(at, random.bounded(1, 4));
            needle = round % 4 == 1 ? needle.toUpper() : needle.toLower();
        }
        // The start may equal the text's size, where both searches must find nothing.
        const int from = random.bounded(static_cast<int>(text.size()) + 1);
        ASSERT_EQ(FoldedSearch::indexOf(text, needle, from),
                  QStringView(text).indexOf(needle, from, Qt::CaseInsensitive))
            << "text " << text.toStdString() << " needle " << needle.toStdString() << " from " << from;
    }
}

TEST(EntryFinderStop, AStoppedSearchGivesNothingAndTheNextFindsAll) {
    QTemporaryDir tmp;
    // The application folder points at the temporary folder before the history and archive are
    // built.
    Running::appFolder = tmp.path();
    FakeClipboard clip;
    FailingDisk files;
    ArchiveWriter archive(files);
    ClipHistory history(clip, archive, testSettings());
    history.addText(QStringLiteral("one apple"));
    history.addText(QStringLiteral("two apples"));
    EntryFinder finder;
    finder.reset(history);
    // The stop flag is already set, so any search given it ends at once with no value.
    const std::atomic<bool> stop(true);
    // "app" primes the finder's state before the stopped searches.
    finder.find(QStringLiteral("app"));
    EXPECT_FALSE(finder.find(QStringLiteral("apple"), stop).has_value());
    // The stopped search must leave no partial state behind. The next search still finds "two
    // apples", and "o" finds both entries.
    EXPECT_EQ(finder.find(QStringLiteral("apples")).size(), 1);
    EXPECT_FALSE(finder.find(QStringLiteral("one"), stop).has_value());
    EXPECT_EQ(finder.find(QStringLiteral("o")).size(), 2);
}

} // namespace
