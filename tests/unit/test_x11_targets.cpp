// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 reader's pure parts: what an owner's targets mean for capture, and how one content is
// put together from a property or from INCR pieces. The reader against real owners is in
// tests/x11/test_x11_reader.cpp.
#include "clipboard/x11/X11Targets.h"
#include "clipboard/x11/X11Transfer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Atom ids used throughout; they mean something only through kNames and atoms(), and kIncr is also
// handed to each X11Transfer as the type that marks an incremental answer.
constexpr std::uint32_t kUtf8 = 300, kText = 301, kTargets = 302, kIncr = 303;
constexpr std::uint32_t kString = 31, kPixmap = 20, kAtom = 4;

// Only the UTF8_STRING, TEXT and TARGETS atoms are filled in; every call below that takes atoms
// gets this same set.
X11Targets::Atoms atoms() {
    X11Targets::Atoms a;
    a.utf8 = kUtf8;
    a.text = kText;
    a.targets = kTargets;
    return a;
}

// The names a server gives: the fixed atoms, and MIME names from 500 on.
const std::unordered_map<std::uint32_t, QString> kNames = {
    {kTargets, "TARGETS"},
    {kUtf8, "UTF8_STRING"},
    {kText, "TEXT"},
    {kString, "STRING"},
    {kPixmap, "PIXMAP"},
    {500, "text/plain;charset=utf-8"},
    {501, "text/plain"},
    {502, "text/plain;charset=iso-8859-1"},
    {503, "image/png"},
    {504, "image/bmp"},
    {505, "x-kde-passwordManagerHint"},
    {506, "text/x-moz-url"},
    {507, "text/html"},
    {508, "image/jpeg"},
};

// Packs each atom as one native 32-bit word, the way a format-32 property arrives; three atoms
// make 12 bytes.
QByteArray listOf(const std::vector<std::uint32_t>& atoms) {
    return QByteArray(reinterpret_cast<const char*>(atoms.data()), qsizetype(atoms.size() * 4));
}

} // namespace

// Each case gives the owner's targets in order. The expected formats keep that order with repeats
// merged: UTF8_STRING, TEXT, STRING and text/plain all show as a single text/plain, PIXMAP as
// image/ppm, and text/x-moz-url as text/uri-list.
TEST(X11Targets, ChoiceTable) {
    // A target of 0 or an empty format means nothing was chosen for that kind; hintTarget is the
    // atom named x-kde-passwordManagerHint when it is offered.
    const struct Case {
        const char* what;
        std::vector<std::uint32_t> targets;
        QStringList formats;
        QString textFormat;
        std::uint32_t textTarget;
        QString imageFormat;
        std::uint32_t imageTarget;
        std::uint32_t hintTarget;
    } cases[] = {
        {"a browser's text: the format naming UTF-8, fetched as UTF8_STRING",
         {kTargets, kUtf8, kText, kString, 500, 501, 507, 506},
         {"TARGETS", "text/plain", "text/plain;charset=utf-8", "text/html", "text/uri-list"},
         "text/plain;charset=utf-8",
         kUtf8,
         "",
         0,
         0},
        {"STRING alone is Latin-1",
         {kTargets, kString},
         {"TARGETS", "text/plain"},
         "text/plain",
         kString,
         "",
         0,
         0},
        {"TEXT alone", {kText}, {"text/plain"}, "text/plain", kText, "", 0, 0},
        {"a charset target is asked for itself",
         {502},
         {"text/plain;charset=iso-8859-1"},
         "text/plain;charset=iso-8859-1",
         502,
         "",
         0,
         0},
        {"a bare text/plain wins over STRING", {kString, 501}, {"text/plain"}, "text/plain", 501, "", 0, 0},
        {"PNG before BMP and JPEG; a pixmap is never asked for",
         {kPixmap, 508, 504, 503},
         {"image/ppm", "image/jpeg", "image/bmp", "image/png"},
         "",
         0,
         "image/png",
         503,
         0},
        {"a pixmap alone gives no picture", {kPixmap}, {"image/ppm"}, "", 0, "", 0, 0},
        {"the password hint",
         {kUtf8, 505},
         {"text/plain", "x-kde-passwordManagerHint"},
         "text/plain",
         kUtf8,
         "",
         0,
         505},
        {"unnamed atoms, None and repeats are left out",
         {0, 9999, kUtf8, kUtf8, 503, 503},
         {"text/plain", "image/png"},
         "text/plain",
         kUtf8,
         "image/png",
         503,
         0},
        {"nothing offered", {}, {}, "", 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All six fields are compared, so each case fixes the whole choice and not just the
        // winner.
        const X11Targets::Choice got = X11Targets::choose(c.targets, kNames, atoms());
        EXPECT_EQ(got.formats, c.formats);
        EXPECT_EQ(got.textFormat, c.textFormat);
        EXPECT_EQ(got.textTarget, c.textTarget);
        EXPECT_EQ(got.imageFormat, c.imageFormat);
        EXPECT_EQ(got.imageTarget, c.imageTarget);
        EXPECT_EQ(got.hintTarget, c.hintTarget);
    }
}

// A target list is accepted only at format 32 with type ATOM or TARGETS; anything else gives no
// list at all rather than an empty one.
TEST(X11Targets, OnlyAListOfAtomsIsATargetList) {
    const QByteArray three = listOf({kTargets, kUtf8, 503});
    EXPECT_EQ(X11Targets::list(kAtom, 32, three, atoms()),
              (std::vector<std::uint32_t>{kTargets, kUtf8, 503}));
    EXPECT_EQ(X11Targets::list(kTargets, 32, three, atoms())->size(), 3u) << "some owners type it TARGETS";
    EXPECT_FALSE(X11Targets::list(kAtom, 8, three, atoms())) << "bytes";
    EXPECT_FALSE(X11Targets::list(kString, 32, three, atoms())) << "numbers of another type";
    // Seven bytes hold one whole 4-byte atom and three stray bytes, so 7 / 4 = 1 atom survives.
    EXPECT_EQ(X11Targets::list(kAtom, 32, three.left(7), atoms())->size(), 1u)
        << "a broken last atom is dropped";
    // 5000 copies of one atom come back as 1024: the list is capped by count, and repeats are not
    // merged at this stage.
    EXPECT_EQ(X11Targets::list(kAtom, 32, listOf(std::vector<std::uint32_t>(5000, kUtf8)), atoms())->size(),
              1024u);
}

// The six bytes are café in UTF-8 plus a trailing NUL. The answered type picks the decoding, so C3
// A9 read as Latin-1 gives Ã©. The NUL is dropped for UTF8_STRING, STRING and TEXT but kept for
// the MIME targets 501 and 502.
TEST(X11Targets, TextDecoderByTargetAndAnsweredType) {
    const QByteArray bytes("caf\xc3\xa9\0", 6);
    const struct {
        std::uint32_t target, type;
        const char* format;
        QString text;
    } cases[] = {
        {kUtf8, kUtf8, "text/plain", QStringLiteral("café")},
        {kUtf8, kString, "text/plain", QStringLiteral("cafÃ©")}, // the owner answered in Latin-1
        {kString, kString, "text/plain", QStringLiteral("cafÃ©")},
        {kText, kText, "text/plain", QStringLiteral("cafÃ©")}, // TEXT in no known encoding: Latin-1
        {kText, kUtf8, "text/plain", QStringLiteral("café")},
        {502, 502, "text/plain;charset=iso-8859-1", QStringLiteral("cafÃ©") + QChar(0)}, // no C string
        {501, 501, "text/plain", QString::fromUtf8("café\0", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format + std::string(" ") + std::to_string(c.target) + "/" + std::to_string(c.type));
        IncomingText decoder =
            X11Targets::textDecoder(c.target, c.type, QString::fromLatin1(c.format), atoms());
        decoder.add(bytes);
        EXPECT_EQ(decoder.finish(), c.text);
    }
}

// The first property is the answer. An answer of type kIncr opens a piecewise transfer that an
// empty piece ends. In "pieces beyond the limit", 3 + 2 = 5 bytes pass the limit of 4, so the
// transfer fails and keeps only the "abc" that fitted. In "pieces in different units", a format-16
// piece after format-8 ones fails it. A format-32 answer is Done but gives no bytes.
TEST(X11Transfer, WholeAndPiecewiseContents) {
    using State = X11Transfer::State;
    using P = X11Transfer::Property;
    const QByteArray announce = listOf({5});
    const struct Case {
        const char* what;
        qsizetype limit;
        std::vector<P> properties; // the answer, then the pieces
        State state;
        bool gaveBytes;
        QByteArray data;
    } cases[] = {
        {"whole", 100, {{400, 8, "abc"}}, State::Done, true, "abc"},
        {"refused: no type", 100, {{0, 0, ""}}, State::Failed, false, ""},
        {"numbers where bytes belong", 100, {{400, 32, "abcd"}}, State::Done, false, "abcd"},
        {"pieces to the empty one",
         100,
         {{kIncr, 32, announce}, {400, 8, "ab"}, {400, 8, "cde"}, {400, 8, ""}},
         State::Done,
         true,
         "abcde"},
        {"still waiting for pieces",
         100,
         {{kIncr, 32, announce}, {400, 8, "ab"}},
         State::Pieces,
         false,
         "ab"},
        {"no piece at all is an empty content",
         100,
         {{kIncr, 32, announce}, {400, 8, ""}},
         State::Done,
         true,
         ""},
        {"pieces beyond the limit",
         4,
         {{kIncr, 32, announce}, {400, 8, "abc"}, {400, 8, "de"}},
         State::Failed,
         false,
         "abc"},
        {"pieces in different units",
         100,
         {{kIncr, 32, announce}, {400, 8, "ab"}, {400, 16, "cd"}},
         State::Failed,
         false,
         "ab"},
        {"nothing moves an ended transfer",
         100,
         {{kIncr, 32, ""}, {400, 8, ""}, {400, 8, "late"}},
         State::Done,
         true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        X11Transfer t(kIncr, c.limit);
        t.answered(c.properties.front());
        for (size_t i = 1; i < c.properties.size(); ++i)
            t.piece(c.properties[i]);
        EXPECT_EQ(t.state(), c.state);
        // incremental() is true exactly when the answer's type equals the kIncr passed to the
        // constructor.
        EXPECT_EQ(t.incremental(), c.properties.front().type == kIncr);
        EXPECT_EQ(t.gaveBytes(), c.gaveBytes);
        EXPECT_EQ(t.data(), c.data);
    }
}

// The factory is called once, with the first piece's type. The UTF-8 bytes of 中文 are split across
// three pieces mid-character, so the decoder must carry partial sequences between pieces. The lone
// NUL piece adds nothing to the text.
TEST(X11Transfer, ATextIsDecodedAsItsPiecesComeByTheTypeOfTheFirst) {
    std::vector<std::uint32_t> asked;
    X11Transfer t(kIncr, 100, [&](std::uint32_t type) {
        asked.push_back(type);
        return X11Targets::textDecoder(kUtf8, type, QStringLiteral("text/plain"), atoms());
    });
    // The announced size, 1 << 30, far exceeds the limit of 100, yet the transfer does not fail on
    // it.
    t.answered({kIncr, 32, listOf({1u << 30})}); // a lie: reserves little
    for (const char* piece : {"\xe4\xb8", "\xad\xe6\x96", "\x87"})
        t.piece({kUtf8, 8, piece});
    t.piece({kUtf8, 8, QByteArray("\0", 1)});
    t.piece({kUtf8, 8, ""});
    ASSERT_EQ(t.state(), X11Transfer::State::Done);
    EXPECT_TRUE(t.gaveBytes());
    EXPECT_EQ(asked, std::vector<std::uint32_t>{kUtf8});
    // Once a decoder is in use, the bytes go only into the text, so data() stays null.
    EXPECT_TRUE(t.data().isNull()) << "a text's bytes are not kept beside it";
    EXPECT_EQ(t.takeText(), QStringLiteral("中文"));

    // A format-32 answer gives no bytes, yet takeText() still returns an empty, non-null string.
    X11Transfer numbers(kIncr, 100, [](std::uint32_t) { return IncomingText(); });
    numbers.answered({kUtf8, 32, "abcd"});
    EXPECT_FALSE(numbers.gaveBytes());
    EXPECT_EQ(numbers.takeText(), QStringLiteral("")) << "never null";
}

TEST(X11Transfer, APictureInPiecesKeepsNoRoomBeyondItsBytes) {
    // An owner may announce far more than it sends: what was reserved for it goes once the pieces
    // end, so the bytes held while the picture is decoded are the bytes that came.
    X11Transfer t(kIncr, qsizetype(1) << 30);
    // The announcement is 32 MiB while only five bytes follow; the capacity check after Done shows
    // the room reserved for the announcement was released.
    t.answered({kIncr, 32, listOf({32u << 20})});
    t.piece({400, 8, "abc"});
    t.piece({400, 8, "de"});
    t.piece({400, 8, ""});
    ASSERT_EQ(t.state(), X11Transfer::State::Done);
    EXPECT_EQ(t.data(), QByteArray("abcde"));
    EXPECT_LT(t.data().capacity(), 1024);
}
