// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptureFixture.h"
#include "TestSettings.h"

#include "history/ArchivePage.h"
#include "history/ArchiveWriter.h"

#include <QFile>

using namespace Module1;
using namespace Running;

namespace {
// Turns a UTF-8 literal into a QString, so the Chinese and symbols in the cases reach the code as
// characters.
QString t(const char* s) {
    return QString::fromUtf8(s);
}

// The first line of every page, in GBK bytes, written out by hand: 粘贴板数据文件 is
// D5B3 CCF9 B0E5 CAFD BEDD CEC4 BCFE and 宋体 is CBCE CCE5.
const QByteArray kHeaderBytes =
    QByteArray("<html><head><meta http-equiv=\"Content-Language\" content=\"zh-cn\"><meta "
               "http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"><title>Zepa") +
    QByteArray::fromHex("D5B3CCF9B0E5CAFDBEDDCEC4BCFE") +
    QByteArray("</title></head><body><p><font size=\"3\" face=\"") + QByteArray::fromHex("CBCECCE5") +
    QByteArray("\">\r\n");
const QByteArray kFooterBytes("</font></p></body></html>\r\n");

// Each slot's text is followed by two breaks and CR LF; expected pages are built from these
// hand-written pieces, so any change in the format shows.
QByteArray entry(const QByteArray& bytes) {
    return bytes + "<br><br>\r\n";
}
} // namespace

class ArchivePageTest : public HistoryFixture {
protected:
    // Removes an earlier page of the fixed stamp first, so saveTexts writes that exact name rather
    // than a numbered one, then reads it back; an empty answer from saveTexts means success.
    QByteArray savedPage(qint16 first, qint16 last) {
        const QString file = path(QStringLiteral("data/text/") + fixedStamp() + QStringLiteral(".htm"));
        QFile::remove(file);
        EXPECT_EQ(history().saveTexts(funRange(first, last), txtPath), QString());
        QFile page(file);
        EXPECT_TRUE(page.open(QIODevice::ReadOnly));
        return page.readAll();
    }
};

TEST_F(ArchivePageTest, HeaderLiteralIsExact) {
    // 171 characters before the paragraph opener, the quotes included.
    const QString header = QString::fromUtf8(ArchivePage::kHeader);
    // indexOf counts characters of the decoded text, so each Chinese title character counts once,
    // not once per byte.
    EXPECT_EQ(header.indexOf(QStringLiteral("<p>")), 171);
    // The range 0 to -1 is empty, so the page is the header followed straight by the footer.
    EXPECT_EQ(savedPage(0, -1), kHeaderBytes + kFooterBytes) << "an empty range gives header and footer";
}

TEST_F(ArchivePageTest, SlotsAreWrittenInOrderOnePerLine) {
    history().setText(0, t("one"));
    history().setText(1, t("two"));
    history().setText(2, t("three"));
    EXPECT_EQ(savedPage(0, 2), kHeaderBytes + entry("one") + entry("two") + entry("three") + kFooterBytes);
    EXPECT_EQ(savedPage(1, 1), kHeaderBytes + entry("two") + kFooterBytes);
}

TEST_F(ArchivePageTest, AnEditedSlotIsSavedAsEditedAndGoesWhenTheTextsAreDeleted) {
    // The text box writes each key back in the form it keeps the text in; every reader of the
    // slots gets the edited text, and a later plain write or a delete replaces it.
    history().setText(0, t("zero"));
    // Inserting " two" at 3 and then "<" at 0 makes the text <one two.
    EditableText edited(t("one"));
    edited.replace(3, 0, u" two");
    edited.replace(0, 0, u"<");
    history().setText(1, edited);
    edited.replace(0, 1, u""); // the box changes on; the slot has what it was given
    // The page shows &lt;one two, so the slot kept the text as it was at setText, and its markup
    // is escaped.
    EXPECT_EQ(savedPage(0, 1), kHeaderBytes + entry("zero") + entry("&lt;one two") + kFooterBytes);
    EXPECT_EQ(history().text(1), t("<one two"));
    history().setText(2, edited);
    history().setText(2, t("plain"));
    EXPECT_EQ(history().texts()[2], t("plain"));
    history().setText(3, edited);
    history().emptyTexts();
    for (int slot : {1, 3})
        EXPECT_EQ(history().text(slot), QString()) << slot;
}

TEST_F(ArchivePageTest, TextsAreWrittenUnchangedButForMarkupLineEndsAndEncoding) {
    // The cases show that a lone CR stays alone while LF becomes CR LF, an existing &amp; is
    // escaped again, an unpaired surrogate becomes ? and NUL passes through as a zero byte.
    const struct {
        const char* name;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"markup is escaped", t("<b>a&amp;b</b> <br>"), "&lt;b&gt;a&amp;amp;b&lt;/b&gt; &lt;br&gt;"},
        {"a script is shown, not run", t("<script>alert(1)</script>"),
         "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"an include is shown, not taken for a tag", t("#include <iostream>\n"),
         "#include &lt;iostream&gt;\r\n"},
        {"quotes and other signs stay", t("\"'=;#%"), "\"'=;#%"},
        {"escaped signs between line ends", t(">\r\n<\r&"), "&gt;\r\n&lt;\r&amp;"},
        {"LF becomes CR LF", t("a\nb\n"), "a\r\nb\r\n"},
        {"CR LF stays one CR LF", t("a\r\nb"), "a\r\nb"},
        {"mixed line ends", t("\n\r\n\n"), "\r\n\r\n\r\n"},
        {"GBK characters keep their GBK bytes", t("中文"), QByteArray::fromHex("D6D0CEC4")},
        {"euro sign", t("€5"), QByteArray::fromHex("A2E3") + "5"},
        {"emoji kept", t("a😀"), "a" + QByteArray::fromHex("9439FC36")},
        {"rare CJK kept", t("𠀀"), QByteArray::fromHex("95328236")},
        {"other scripts kept", t("é"), QByteArray::fromHex("A8A6")},
        {"empty text", QString(), ""},
        {"unpaired surrogate", t("a") + QChar(0xD800) + t("b中"), "a?b" + QByteArray::fromHex("D6D0")},
        {"NUL character", QString(QChar(0)) + t("x"), QByteArray("\0x", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        history().setText(5, c.text);
        EXPECT_EQ(savedPage(5, 5).toHex(' '), (kHeaderBytes + entry(c.bytes) + kFooterBytes).toHex(' '));
    }
}

TEST_F(ArchivePageTest, MultiLineTextRunsOverSeveralLinesAllEndingInCrLf) {
    history().setText(0, t("first\nsecond\r\nthird"));
    history().setText(1, t("x&y"));
    const QByteArray page = savedPage(0, 1);
    const QList<QByteArray> lines = page.split('\n');
    ASSERT_EQ(lines.size(), 7); // header, 3 + 1 entry lines, footer, empty rest
    EXPECT_EQ(lines[1], "first\r");
    EXPECT_EQ(lines[2], "second\r");
    EXPECT_EQ(lines[3], "third<br><br>\r");
    EXPECT_EQ(lines[4], "x&amp;y<br><br>\r");
    // Every LF must follow exactly one CR: a bare LF or CR CR LF would mean a line end was left
    // alone or converted twice.
    for (qsizetype i = 0; i < page.size(); ++i) {
        if (page[i] != '\n') continue;
        ASSERT_GT(i, 0);
        EXPECT_EQ(page[i - 1], '\r') << "bare LF at byte " << i;
        if (i > 1) {
            EXPECT_NE(page[i - 2], '\r') << "CR CR LF at byte " << i;
        }
    }
}

TEST_F(ArchivePageTest, IndicesOutsideTheSlotsAddNoLine) {
    history().setText(0, t("zero"));
    history().setText(1, t("one"));
    history().setText(99, t("ninety-nine"));
    history().setText(100, t("hundred"));
    // Ranges -2 to 1 and 99 to 103 keep only the indices that hold slots.
    EXPECT_EQ(savedPage(-2, 1), kHeaderBytes + entry("zero") + entry("one") + kFooterBytes);
    EXPECT_EQ(savedPage(99, 103), kHeaderBytes + entry("ninety-nine") + entry("hundred") + kFooterBytes);
    // build takes explicit indices and writes them in the order given, skipping 101 and -1.
    EXPECT_EQ(ArchivePage::build(history().texts(), {101, 1, -1, 0}),
              kHeaderBytes + entry("one") + entry("zero") + kFooterBytes)
        << "an explicit order is kept";
}

TEST(ArchivePagePieces, ATextEncodedInPiecesGivesTheSameBytesAsInOneGo) {
    // Pieces are 1 Mi characters: put a CR LF and a surrogate pair across the piece boundaries.
    constexpr qsizetype kPiece = 1 << 20;
    QString text(3 * kPiece + 7, QLatin1Char('a'));
    // CR ends the first piece and LF starts the second, so converting line ends piece by piece
    // without carrying the CR over could add a second CR.
    text[kPiece - 1] = QLatin1Char('\r');
    text[kPiece] = QLatin1Char('\n');
    text[2 * kPiece - 1] = QChar(0xD83D); // 😀 split by the boundary
    text[2 * kPiece] = QChar(0xDE00);
    text[2 * kPiece + 1] = QLatin1Char('\n');
    text[3 * kPiece] = QLatin1Char('\n');    // a bare LF right at the start of a piece
    text[3 * kPiece + 1] = QLatin1Char('<'); // escaped in a later piece too
    // & sits just before that CR, so its escape must come out as a&amp; followed by CR LF across
    // the boundary.
    text[kPiece - 2] = QLatin1Char('&');
    TextSlots texts;
    texts[0] = text;
    QByteArray streamed;
    int pieces = 0;
    ASSERT_TRUE(ArchivePage::write(texts, {0}, [&](const QByteArray& piece) {
        streamed += piece;
        ++pieces;
        return true;
    }));
    // The text alone spans four pieces, so more than four calls shows it was not sent whole.
    EXPECT_GT(pieces, 4);
    // Builds the same page in one go: the header, the text escaped, then given CR LF, then
    // encoded, the entry end and the footer.
    const QByteArray whole = ArchivePage::toGb18030(QString::fromUtf8(ArchivePage::kHeader)) + "\r\n" +
                             ArchivePage::toGb18030(ArchivePage::toCrLf(ArchivePage::escaped(text))) +
                             "<br><br>\r\n" + ArchivePage::kFooter + "\r\n";
    // EXPECT_TRUE on == keeps a failure from printing two pages of several megabytes.
    EXPECT_TRUE(streamed == whole);
    EXPECT_FALSE(streamed.contains('?')) << "the split surrogate pair stayed one character";
    EXPECT_TRUE(streamed.contains("a&amp;\r\n")) << "escaped before a CR LF across pieces";
    EXPECT_TRUE(streamed.contains("\r\n&lt;a")) << "escaped right after a piece boundary";
    // A sink that refuses stops the page.
    int calls = 0;
    // The sink accepts only its first call; the second is refused, write returns false and makes
    // no third call.
    EXPECT_FALSE(ArchivePage::write(texts, {0}, [&](const QByteArray&) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}
