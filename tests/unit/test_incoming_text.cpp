// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/IncomingText.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

// A text decoded piece by piece as a transfer brings it: wherever the pieces are cut, the result
// is the text of all the bytes at once.
namespace {

// Each cut is an end offset into bytes. Pieces run from the previous cut to this one, and then
// from the last cut to the end. Cuts must ascend within 0..size, and equal cuts give an empty
// piece: "abcd" with cuts {1,1,3} is fed as "a", "", "bc", "d" before finish(). The IncomingText
// is taken by value, so each call uses up its own copy.
QString inPieces(IncomingText text, const QByteArray& bytes, const std::vector<qsizetype>& cuts) {
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        text.add(QByteArrayView(bytes).sliced(from, cut - from));
        from = cut;
    }
    text.add(QByteArrayView(bytes).sliced(from));
    return text.finish();
}

// Prints each UTF-16 unit as four hex digits and a space, so "é" gives "00e9 " and a surrogate
// pair shows as two units. Failure messages can then tell replacement characters and NULs apart.
std::string hex(const QString& s) {
    std::string out;
    for (QChar c : s)
        out += QString::number(c.unicode(), 16).rightJustified(4, u'0').toStdString() + ' ';
    return out;
}

} // namespace

// The expected text is QString::fromUtf8 of all the bytes at once, so the pieced decoder must give
// the same replacement characters, in the same number and places, as a one-shot decode.
TEST(IncomingText, Utf8InAnyPiecesIsWhatFromUtf8GivesOfTheWhole) {
    // Bytes drawn from valid sequences of every length, their broken and overlong forms, a BOM,
    // surrogates and stray continuation bytes, cut at every place and at random places.
    const std::vector<QByteArray> parts = {
        "a",
        "\xc3\xa9",
        "\xe2\x82\xac",
        "\xf0\x9f\x98\x80",
        "\xef\xbb\xbf",
        "\xc3",
        "\xe2\x82",
        "\xf0\x9f\x98",
        "\x80",
        "\xbf\xbf",
        "\xc0\x80",
        "\xed\xa0\x80",
        "\xf4\x90\x80\x80",
        "\xff",
        "\xfe",
        QByteArray("\0", 1),
        "\xe0\x80\x80",
        "\xf8\x88\x80\x80\x80",
    };
    // A fixed seed draws the same byte strings and cut sets on every run, so a failing round can
    // be reproduced.
    std::mt19937 random(20240601);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        // From 0 to 11 parts, so an empty input is among the rounds.
        const int count = int(random() % 12);
        for (int i = 0; i < count; ++i)
            bytes += parts[random() % parts.size()];
        const QString whole = QString::fromUtf8(bytes);
        // Every single cut, then random sets of cuts (empty pieces included).
        std::vector<std::vector<qsizetype>> cutsList;
        // The single cut runs from 0 to size inclusive. A cut at 0 makes an empty first piece and
        // a cut at size makes an empty last piece.
        for (qsizetype at = 0; at <= bytes.size(); ++at)
            cutsList.push_back({at});
        for (int k = 0; k < 5; ++k) {
            std::vector<qsizetype> cuts;
            for (qsizetype at = 0; at <= bytes.size(); ++at)
                if (random() % 3 == 0) cuts.push_back(at);
            cutsList.push_back(cuts);
        }
        for (const auto& cuts : cutsList) {
            const QString pieced = inPieces(IncomingText(), bytes, cuts);
            ASSERT_EQ(pieced, whole) << "bytes " << bytes.toHex(' ').toStdString() << "\n got  "
                                     << hex(pieced) << "\n want " << hex(whole);
        }
    }
}

TEST(IncomingText, OtherEncodingsAndTheTerminator) {
    struct Case {
        const char* what;
        std::function<IncomingText()> make;
        QByteArray bytes;
        QString text;
    };
    const auto latin1 = [] { return IncomingText(IncomingText::Encoding::Latin1); };
    // dropTerminator is set on the decoder before any byte is added.
    const auto terminated = [](IncomingText t) {
        t.dropTerminator();
        return t;
    };
    const std::vector<Case> cases = {
        {"empty is an empty text", [] { return IncomingText(); }, "", QStringLiteral("")},
        {"Latin-1", latin1, "caf\xe9 \xff", QStringLiteral("café ÿ")},
        {"Latin-1 keeps a BOM's bytes", latin1, "\xef\xbb\xbf", QStringLiteral("ï»¿")},
        {"UTF-16 by its charset", [] { return IncomingText::forFormat("text/plain;charset=utf-16le"); },
         QByteArray("h\0\xe9\0\x3d\xd8\x00\xde", 8), QStringLiteral("hé\U0001F600")},
        {"charset named in capitals, with a parameter after it",
         [] { return IncomingText::forFormat("text/plain; Charset=ISO-8859-1; x=y"); }, "\xe9",
         QStringLiteral("é")},
        {"an unknown charset reads as UTF-8",
         [] { return IncomingText::forFormat("text/plain;charset=x-nonesuch"); }, "\xc3\xa9",
         QStringLiteral("é")},
        {"a last NUL is a C string's terminator", [&] { return terminated(IncomingText()); },
         QByteArray("ab\0", 3), QStringLiteral("ab")},
        {"only the last one", [&] { return terminated(IncomingText()); }, QByteArray("a\0b\0\0", 5),
         QString::fromUtf8("a\0b\0", 4)},
        {"a NUL only", [&] { return terminated(latin1()); }, QByteArray("\0", 1), QStringLiteral("")},
        {"kept without the terminator rule", [] { return IncomingText(); }, QByteArray("ab\0", 3),
         QString::fromUtf8("ab\0", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Whole, and one byte at a time (a NUL ending a piece is not yet the last byte).
        std::vector<qsizetype> everyByte;
        // For "ab\0" the cuts are {1,2}, giving "a", "b", "\0". With 0 or 1 bytes the list stays
        // empty, and both runs feed a single piece.
        for (qsizetype at = 1; at < c.bytes.size(); ++at)
            everyByte.push_back(at);
        for (const auto& cuts : {std::vector<qsizetype>{}, everyByte}) {
            const QString text = inPieces(c.make(), c.bytes, cuts);
            // Even for no bytes at all, finish() must give an empty string rather than a null one.
            EXPECT_FALSE(text.isNull());
            EXPECT_EQ(text, c.text) << hex(text);
        }
    }
}

// Found by fuzzing: under a charset name Qt also takes for UTF-8, the character after a sequence
// broken by a cut was lost.
TEST(IncomingText, EveryNameOfUtf8IsCutLikeUtf8) {
    // Each split is bytes and one cut. In the first, "a\xe2\x82" then "b" must still end in the
    // "b" that fromUtf8 of the whole keeps.
    const struct {
        QByteArray bytes;
        qsizetype cut;
    } splits[] = {{"a\xe2\x82"
                   "b",
                   3},
                  {QByteArray("\xd8\0\x18", 3), 1},
                  {"\xf0\x9f"
                   "c\xf0\x9f\x98\x80",
                   2}};
    // The names differ in case, separator and trailing space. Each is checked against fromUtf8, so
    // each must be read as UTF-8.
    for (const char* format : {"text/plain;charset=UTF_8", "text/plain;charset=utf-8",
                               "text/plain;charset=UTF8", "text/plain;charset=Utf_8 "}) {
        for (const auto& s : splits) {
            SCOPED_TRACE(std::string(format) + " " + s.bytes.toHex().toStdString());
            const QString text =
                inPieces(IncomingText::forFormat(QString::fromLatin1(format)), s.bytes, {s.cut});
            EXPECT_EQ(text, QString::fromUtf8(s.bytes)) << hex(text);
        }
    }
}

// Found by fuzzing: GB18030 lost the character after a four-byte sequence a cut left broken.
TEST(IncomingText, OtherCharsetsGiveWhatDecodingTheWholeGives) {
    const struct {
        const char* charset;
        QByteArray bytes;
    } cases[] = {
        {"gb18030", "\xd6\xd0\x81\x30#\xce\xc4\x81\x30\x81\x30"},
        {"GB18030", "\xd6\xd0\xce\xc4\x81\x30\x81\x30"},
        {"big5", "\xa4\xa4\xa4#\xe5"},
        {"shift_jis", "\x93\xfa#\x96\x7b\x8c"},
        {"utf-16", QByteArray("\xff\xfeh\0\x3d\xd8#\0\x00", 9)},
        {"ISO-8859-15", "\xa4 caf\xe9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset);
        // The reference is a one-shot QStringDecoder under the same name. Only agreement between
        // pieced and whole decoding is tested, whatever Qt makes of malformed bytes.
        const QString whole = QStringDecoder(c.charset)(c.bytes);
        // Every pair first <= second gives up to three pieces, empty ones included: for 9 bytes,
        // (10 × 11) / 2 = 55 pairs.
        for (qsizetype first = 0; first <= c.bytes.size(); ++first) {
            for (qsizetype second = first; second <= c.bytes.size(); ++second) {
                IncomingText text =
                    IncomingText::forFormat(QStringLiteral("text/plain;charset=") + QLatin1String(c.charset));
                // The total size is announced before the first piece.
                text.expect(c.bytes.size());
                EXPECT_EQ(inPieces(std::move(text), c.bytes, {first, second}), whole)
                    << "cut at " << first << " and " << second;
            }
        }
    }
}

TEST(IncomingText, AnAnnouncedSizeNeitherLimitsNorBloatsTheText) {
    const QByteArray line = "0123456789 ✓ clipboard\n";
    QByteArray bytes;
    // The 25-byte line holds a three-byte check mark, so 65536-byte chunk boundaries land at
    // shifting offsets within the line. It repeats until the text reaches 1 MiB.
    while (bytes.size() < (1 << 20))
        bytes += line;
    const QString whole = QString::fromUtf8(bytes);
    // The announced sizes are none, far too small, exact, and forty times the real size.
    for (const qsizetype announced : {qsizetype(0), qsizetype(100), bytes.size(), bytes.size() * 40}) {
        SCOPED_TRACE(announced);
        IncomingText text;
        text.expect(announced);
        // min trims the final chunk to the bytes that are left.
        for (qsizetype at = 0; at < bytes.size(); at += 65536)
            text.add(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(65536, bytes.size() - at)));
        const QString got = text.finish();
        EXPECT_EQ(got, whole);
        // With forty times the size announced, a reservation kept in the result would far exceed
        // the whole text plus an eighth plus 4096 units.
        EXPECT_LE(got.capacity(), whole.size() + whole.size() / 8 + 4096) << "a reservation was kept";
    }
}
