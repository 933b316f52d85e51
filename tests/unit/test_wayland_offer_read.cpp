// SPDX-License-Identifier: GPL-3.0-or-later
// What the Wayland reader fetches of an offer and the snapshot it makes, through real pipes.
#include "clipboard/wayland/WaylandOfferRead.h"

#include <QHash>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Fetches each part the reading asks for, the owner answering from answers (by format), and
// returns the formats asked for in order.
QStringList fetchAll(WaylandOfferRead& read, const QHash<QString, QByteArray>& answers) {
    // The formats are gathered in the order the reading asks for them, and the loop ends only when
    // done() reports that no part is left to fetch.
    QStringList asked;
    while (!read.done()) {
        asked << read.format();
        int fds[2];
        // Each part gets a pipe of its own, as a fetch from a real owner would, and O_CLOEXEC
        // keeps both ends out of any child process.
        EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
        // A format missing from answers gives an empty QByteArray, so that owner writes nothing
        // and the part reads as empty.
        const QByteArray answer = answers.value(read.format());
        EXPECT_EQ(write(fds[1], answer.constData(), size_t(answer.size())), answer.size());
        // Closing the write end before reading gives the reader end-of-file, so a single
        // readAvailable call reaches Done, as the next check expects.
        close(fds[1]);
        const std::unique_ptr<PipeReader> reader = read.reader(fds[0]);
        reader->readAvailable();
        EXPECT_EQ(reader->state(), PipeTransfer::State::Done);
        // The finished part goes back to the reading, which then chooses the next format or stops.
        // After a "secret" hint it stops.
        read.partRead(*reader);
    }
    return asked;
}

} // namespace

// Only text/plain;charset=utf-8 is fetched in the first case, though plain text/plain comes
// earlier in the list. image/png is fetched but answers "not a picture", so every case ends with a
// null image.
TEST(WaylandOfferRead, FetchesTheHintFirstThenTheTextThenThePicture) {
    const QString hint = QStringLiteral("x-kde-passwordManagerHint");
    const struct Case {
        const char* what;
        QStringList formats;
        QByteArray hint;
        QStringList asked;
        QString text;
    } cases[] = {
        {"text named UTF-8 and a picture",
         {"image/bmp", "text/plain", "text/plain;charset=utf-8", "image/png", "text/html"},
         {},
         {"text/plain;charset=utf-8", "image/png"},
         QStringLiteral("中文")},
        {"a charset of its own",
         {"text/plain;charset=utf-16le"},
         {},
         {"text/plain;charset=utf-16le"},
         "中文"},
        {"rich text and a file list alone: nothing fetched",
         {"text/rtf", "text/uri-list"},
         {},
         {},
         QString()},
        {"a secret: the hint alone", {"text/plain", hint, "image/png"}, "secret", {hint}, QString()},
        {"a hint that tells of no secret", {"text/plain", hint}, "other", {hint, "text/plain"}, "中文"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaylandOfferRead read(c.formats);
        // These are the bytes the utf-16le case expects to read back as the same text as the UTF-8
        // answers.
        const QByteArray utf16 = QByteArray::fromHex("2d4e8765");
        const QStringList asked =
            fetchAll(read, QHash<QString, QByteArray>{{hint, c.hint},
                                                      {"text/plain", "中文"},
                                                      {"text/plain;charset=utf-8", "中文"},
                                                      {"text/plain;charset=utf-16le", utf16},
                                                      {"image/png", "not a picture"}});
        EXPECT_EQ(asked, c.asked);
        // finish(true) keeps what was read. The offered formats come back unchanged and in their
        // original order, whatever was fetched.
        const ClipboardSnapshot s = read.finish(true);
        EXPECT_EQ(s.formats, c.formats);
        EXPECT_EQ(s.text, c.text);
        EXPECT_TRUE(s.image.isNull());
        // For a secret, neither a text format nor an image format is recorded, so nothing points
        // at content.
        if (c.hint == "secret") {
            EXPECT_TRUE(s.textFormat.isEmpty() && s.imageFormat.isEmpty());
        }
    }
}

TEST(WaylandOfferRead, AnOfferThatCannotBeReadOffersItsFormatsWithNothingInThem) {
    WaylandOfferRead read({"text/plain", "x-kde-passwordManagerHint"});
    fetchAll(read,
             QHash<QString, QByteArray>{{"text/plain", "kept?"}, {"x-kde-passwordManagerHint", "other"}});
    // With finish(false), the formats and the chosen text format are still reported. The text and
    // the hint that were read are dropped, leaving both null.
    const ClipboardSnapshot s = read.finish(false);
    EXPECT_EQ(s.formats.size(), 2);
    EXPECT_EQ(s.textFormat, QStringLiteral("text/plain"));
    EXPECT_TRUE(s.text.isNull());
    EXPECT_TRUE(s.passwordHint.isNull());
}
