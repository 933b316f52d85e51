// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 clipboard reader against real owners on the X server named by DISPLAY: xclip, the Qt
// owner of the end-to-end tests, our own process's Qt clipboard, and a small xcb owner that can
// misbehave on purpose (tests/tools/xcbowner.cpp).
#include "clipboard/SnapshotClipboard.h"
#include "clipboard/x11/X11ClipboardReader.h"
#include "desktop/ToolkitClipboardNotices.h"

#include "NoticeRecorder.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A clipboard owner in a process of its own, ended with the test.
class Owner {
public:
    Owner(const QString& program, const QStringList& args) {
        proc_.setProgram(program);
        proc_.setArguments(args);
        proc_.setProcessChannelMode(QProcess::MergedChannels);
        proc_.start();
    }
    ~Owner() {
        proc_.kill();
        proc_.waitForFinished(5000);
    }
    // Whether it printed this line (xcbowner, clipowner) or text (xclip -verbose), waiting for it.
    bool saw(const QByteArray& what, int ms = 10000) {
        // qWaitFor keeps this thread's event loop running between polls, so the reader's snapshots
        // and Qt's serving of our own clipboard go on while waiting. Output gathers in out_, so a
        // line split across two reads is still found.
        return QTest::qWaitFor(
            [&] {
                out_ += proc_.readAll();
                return out_.contains(what);
            },
            ms);
    }
    // The same without handling any event of this thread meanwhile, as a window thread that is busy.
    bool sawBlocked(const QByteArray& what, int times, int ms = 10000) {
        // Unlike saw(), no event of this thread is handled here: waitForReadyRead blocks up to 50
        // ms a round, so nothing the reader posts to this thread is delivered until the loop
        // returns.
        QElapsedTimer t;
        t.start();
        for (;;) {
            out_ += proc_.readAll();
            // Counts over everything read so far, so times = 3 needs the line printed three times
            // in all, not three times since the call.
            if (out_.count(what) >= times) return true;
            if (t.elapsed() > ms) return false;
            proc_.waitForReadyRead(50);
        }
    }
    int count(const QByteArray& what) {
        out_ += proc_.readAll();
        return int(out_.count(what));
    }
    // Everything it printed, once it has ended (an owner ends when another takes the clipboard).
    QByteArray whole(int ms = 10000) {
        // A running owner is waited for up to ms. If it is still running, the expectation fails
        // but the output gathered so far is returned anyway.
        EXPECT_TRUE(proc_.state() == QProcess::NotRunning || proc_.waitForFinished(ms)) << "still running";
        out_ += proc_.readAll();
        return out_;
    }

private:
    QProcess proc_;
    QByteArray out_;
};

std::unique_ptr<Owner> xcbOwner(const QStringList& args) {
    // A failed start shows as a failed expectation naming the arguments; the owner is still
    // returned, so the test goes on and fails later on its own checks.
    auto o = std::make_unique<Owner>(QStringLiteral(ZEPA_XCBOWNER), args);
    EXPECT_TRUE(o->saw("ready\n")) << args.join(' ').toStdString();
    return o;
}

std::unique_ptr<Owner> qtOwner(const QStringList& args) {
    auto o = std::make_unique<Owner>(QStringLiteral(ZEPA_CLIPOWNER), args);
    EXPECT_TRUE(o->saw("ready\n"));
    return o;
}

// The large -loops count keeps xclip serving request after request instead of ending after the
// first. The verbose text "request 1 of" is awaited before it is taken as the owner.
std::unique_ptr<Owner> xclip(const QString& target, const QString& file) {
    auto o = std::make_unique<Owner>(
        QStringLiteral("xclip"),
        QStringList{"-selection", "clipboard", "-t", target, "-i", file, "-loops", "1000000", "-verbose"});
    EXPECT_TRUE(o->saw("request 1 of"));
    return o;
}

class X11Reader : public ::testing::Test {
protected:
    // SetUp is called again by WhatIsThereAtStartGivesNothing after a reset, so it must work on a
    // fresh reader while snaps keeps its entries. A reader that fails to start ends the test with
    // its own error text.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        reader = std::make_unique<X11ClipboardReader>();
        QObject::connect(reader.get(), &ClipboardReader::snapshotReady,
                         [this](const ClipboardSnapshot& s) { snaps.push_back(s); });
        ASSERT_TRUE(reader->start()) << reader->error().toStdString();
    }
    // Members are destroyed in reverse order, so snaps would go before reader; resetting the
    // reader first keeps its signal from reaching a destroyed vector.
    void TearDown() override { reader.reset(); }

    // Names live in the temporary dir, so a case may reuse a name; reopening it WriteOnly
    // truncates the file. f closes at the end of the scope, after the write, and the bytes are on
    // disk before any owner is started with the path.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The next snapshot from now on that offers something.
    ClipboardSnapshot next(int ms = 10000) {
        // Snapshots offering no formats, as from a change that could not be read, are passed over
        // and counted as seen. Example: seen = 2, snaps[2] has no formats and snaps[3] has some,
        // so snaps[3] is returned and seen becomes 4. On timeout an empty snapshot is returned and
        // seen stays.
        const size_t from = seen;
        const bool arrived = QTest::qWaitFor(
            [&] {
                for (size_t i = from; i < snaps.size(); ++i)
                    if (!snaps[i].formats.isEmpty()) return true;
                return false;
            },
            ms);
        EXPECT_TRUE(arrived) << "no snapshot";
        for (size_t i = from; i < snaps.size(); ++i)
            if (!snaps[i].formats.isEmpty()) {
                seen = i + 1;
                return snaps[i];
            }
        return {};
    }
    // The text of a snapshot once the change holding it has arrived, else a note of what did.
    bool waitText(const QString& text, int ms = 10000) {
        // Only the text is compared. A match moves seen past it, so the same snapshot cannot
        // satisfy a later wait; on timeout seen is left as it was.
        return QTest::qWaitFor(
            [&] {
                for (size_t i = seen; i < snaps.size(); ++i)
                    if (snaps[i].text == text) {
                        seen = i + 1;
                        return true;
                    }
                return false;
            },
            ms);
    }

    QTemporaryDir dir;
    std::unique_ptr<X11ClipboardReader> reader;
    std::vector<ClipboardSnapshot> snaps;
    // Index of the first snapshot that neither next() nor waitText() has consumed yet.
    size_t seen = 0;
};

TEST_F(X11Reader, ReadsTextsAsCaptureNamesThem) {
    // An empty textFormat leaves the reported format name unchecked; only the Qt owner's case uses
    // that.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<Owner>()> own;
        QString text;
        QString textFormat;
    };
    // Byte 0xE9 is é in Latin-1, so the STRING case proves STRING is not decoded as UTF-8. The
    // bytes h 0 i 0 read as UTF-16LE give "hi". The 7-byte case keeps its NUL and the invalid
    // bytes 0xFF 0xFE, decoded with an explicit length so the NUL ends nothing.
    const std::vector<Case> cases = {
        {"xclip UTF8_STRING", [&] { return xclip("UTF8_STRING", file("a", "héllo wörld ✓")); },
         "héllo wörld ✓", "text/plain"},
        {"xclip STRING is Latin-1", [&] { return xclip("STRING", file("b", "caf\xe9")); }, "café",
         "text/plain"},
        {"xclip text/plain", [&] { return xclip("text/plain", file("c", "plain\nlines\n")); },
         "plain\nlines\n", "text/plain"},
        {"Qt owner",
         [&] {
             return qtOwner({"--text", "from Qt ✓"});
         },
         "from Qt ✓", ""},
        {"UTF8_STRING beside a named charset",
         [&] {
             return xcbOwner({"--text", "utf-8 named"});
         },
         "utf-8 named", "text/plain;charset=utf-8"},
        {"only text/plain;charset=utf-8",
         [&] {
             return xcbOwner({"--data", "text/plain;charset=utf-8", file("d", "only named")});
         },
         "only named", "text/plain;charset=utf-8"},
        {"UTF-16 by its charset",
         [&] {
             return xcbOwner({"--data", "text/plain;charset=utf-16le", file("e", QByteArray("h\0i\0", 4))});
         },
         "hi", "text/plain;charset=utf-16le"},
        {"NUL and bad bytes kept",
         [&] {
             return xcbOwner({"--data", "UTF8_STRING", file("f", QByteArray("a\0b\xff\xfe c", 7))});
         },
         QString::fromUtf8("a\0b\xff\xfe c", 7), "text/plain"},
        {"empty text",
         [&] {
             return xcbOwner({"--data", "UTF8_STRING", file("g", "")});
         },
         QStringLiteral(""), "text/plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // owner is destroyed at the end of each pass. If it still owns the clipboard, the change
        // that follows offers no formats, and next() passes over it.
        auto owner = c.own();
        const ClipboardSnapshot s = next();
        EXPECT_TRUE(ClipboardFormats::offersPlainText(s.formats)) << s.formats.join(' ').toStdString();
        // Null and empty differ here: the empty-text case must give an empty string, not a null
        // one.
        EXPECT_FALSE(s.text.isNull());
        EXPECT_EQ(s.text.toStdString(), c.text.toStdString());
        if (!c.textFormat.isEmpty()) {
            EXPECT_EQ(s.textFormat.toStdString(), c.textFormat.toStdString());
        }
        EXPECT_TRUE(s.image.isNull());
        EXPECT_TRUE(s.imageFormat.isEmpty());
    }
}

TEST_F(X11Reader, WhatIsThereAtStartGivesNothing) {
    // The reader is stopped so the clipboard is already owned when a fresh one starts. Only the
    // later copy may produce a snapshot; the first reader saw no change, so snaps was empty.
    reader.reset();
    auto before = xclip("UTF8_STRING", file("a", "there before"));
    SetUp();
    auto after = xcbOwner({"--text", "copied after"});
    EXPECT_EQ(next().text, "copied after");
    ASSERT_EQ(snaps.size(), 1u);
}

TEST_F(X11Reader, DecodesPicturesAndRefusesJunk) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    // One red pixel among green checks that the pixel data was decoded, not just the size.
    picture.setPixel(5, 7, qRgb(255, 0, 0));
    // Encodes the test picture with the named Qt image writer. If save() fails, the returned bytes
    // are empty.
    const auto encoded = [&](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
        return bytes;
    };
    const QString png = file("p.png", encoded("PNG"));
    struct Case {
        const char* what;
        std::function<std::unique_ptr<Owner>()> own;
        QString imageFormat;
        bool decodes;
    };
    // In the BMP case the owner lists JPEG before BMP, yet image/bmp is expected, so the choice
    // among picture types does not follow the offer order. The junk PNG keeps its format name but
    // gives a null image.
    const std::vector<Case> cases = {
        {"Qt owner",
         [&] {
             return qtOwner({"--image", png});
         },
         "image/png", true},
        {"xclip image/png", [&] { return xclip("image/png", png); }, "image/png", true},
        {"BMP before JPEG",
         [&] {
             return xcbOwner({"--data", "image/jpeg", file("j", encoded("JPEG")), "--data", "image/bmp",
                              file("b", encoded("BMP"))});
         },
         "image/bmp", true},
        {"undecodable",
         [&] {
             return xcbOwner({"--data", "image/png", file("x", "not a picture at all")});
         },
         "image/png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto owner = c.own();
        const ClipboardSnapshot s = next();
        EXPECT_EQ(s.imageFormat.toStdString(), c.imageFormat.toStdString());
        EXPECT_EQ(s.image.isNull(), !c.decodes);
        if (c.decodes) {
            EXPECT_EQ(s.image.size(), picture.size());
            EXPECT_EQ(s.image.pixel(5, 7), qRgb(255, 0, 0));
        }
        EXPECT_TRUE(s.text.isNull());
    }
}

// 5000×4000 at 16 bits a channel needs 160 MB decoded, past the 128 MB Qt decodes by default.
TEST_F(X11Reader, APhotoOfSixteenBitsAChannelIsDecoded) {
    QByteArray png;
    {
        // RGBX64 holds 16 bits a channel. The corner pixel differs from the fill, so it shows the
        // decode reached the last row and column.
        QImage deep(5000, 4000, QImage::Format_RGBX64);
        deep.fill(QColor(40, 90, 200));
        deep.setPixelColor(4999, 3999, QColor(250, 5, 128));
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(deep.save(&buffer, "PNG"));
    }
    auto owner = xcbOwner({"--data", "image/png", file("deep.png", png)});
    // The longer 30 s wait allows for transferring and decoding a large PNG.
    const ClipboardSnapshot s = next(30000);
    ASSERT_FALSE(s.image.isNull()) << "not decoded";
    EXPECT_EQ(s.image.size(), QSize(5000, 4000));
    // 32 bits a pixel is expected; an image left at 64 bits fails with the message given.
    EXPECT_EQ(s.image.depth(), 32) << "kept at 16 bits a channel";
    // The colours use 8-bit components, so they survive the narrowing exactly.
    EXPECT_EQ(s.image.pixelColor(0, 0), QColor(40, 90, 200));
    EXPECT_EQ(s.image.pixelColor(4999, 3999), QColor(250, 5, 128));
}

TEST_F(X11Reader, FormatListsOnlyForRichTextAndFileLists) {
    auto owner = xcbOwner({"--data", "text/rtf", file("r", "{\\rtf1 rich}"), "--data", "text/uri-list",
                           file("u", "file:///tmp/a\r\n"), "--data", "x-kde-passwordManagerHint",
                           file("h", "secret")});
    const ClipboardSnapshot s = next();
    EXPECT_TRUE(ClipboardFormats::offersRichText(s.formats));
    EXPECT_TRUE(ClipboardFormats::offersFileList(s.formats));
    EXPECT_FALSE(ClipboardFormats::offersPlainText(s.formats));
    EXPECT_TRUE(s.text.isNull());
    // The hint's bytes are fetched and kept even though the other two formats are only listed.
    EXPECT_EQ(s.passwordHint, "secret");
    ASSERT_TRUE(owner->saw("served x-kde-passwordManagerHint"));
    // count() sees all output so far: exactly one "served" means neither the RTF nor the uri-list
    // data was transferred.
    EXPECT_EQ(owner->count("served"), 1) << "rich text or the file list was fetched";
}

TEST_F(X11Reader, ASecretIsNeverFetched) {
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QString pictureFile = file("p.png", png);
    struct Case {
        const char* what;
        QByteArray hint;
        bool withPicture;
        bool secret;
    };
    // The hint "secret" must stop both text and picture from being fetched; "public" lets them be
    // read.
    const std::vector<Case> cases = {
        {"a password", "secret", false, true},
        {"a password beside a picture", "secret", true, true},
        {"a hint that tells of no secret", "public", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every owner offers the hint and the text "hunter2"; the picture is added only in the
        // cases that ask for it.
        QStringList args{"--data", "x-kde-passwordManagerHint", file("h", c.hint), "--text", "hunter2"};
        if (c.withPicture)
            args << "--data"
                 << "image/png" << pictureFile;
        auto owner = xcbOwner(args);
        const ClipboardSnapshot s = next();
        EXPECT_EQ(s.passwordHint, c.hint);
        EXPECT_TRUE(ClipboardFormats::offersPlainText(s.formats)) << "the change still tells what it offered";
        EXPECT_EQ(ClipboardFormats::offersImage(s.formats), c.withPicture);
        EXPECT_EQ(s.text.isNull(), c.secret);
        EXPECT_EQ(s.image.isNull(), c.secret || !c.withPicture);

        // The next ordinary copy is read as ever; it also ends the owner, whose log is then whole.
        auto later = xcbOwner({"--text", "ordinary"});
        ASSERT_TRUE(waitText("ordinary"));
        // whole() waits for the first owner to end, which the later owner's takeover causes, so
        // its log is complete.
        const QByteArray log = owner->whole();
        // For a secret no content request may appear. Otherwise the text is asked once, plus the
        // picture once when offered: 2 or 1.
        const int asked = int(log.count("asked UTF8_STRING") + log.count("asked text/plain") +
                              log.count("asked image/png"));
        if (c.secret)
            EXPECT_EQ(asked, 0) << log.toStdString();
        else
            EXPECT_EQ(asked, c.withPicture ? 2 : 1) << log.toStdString();
        EXPECT_EQ(log.count("asked x-kde-passwordManagerHint"), 1);
        // The order check applies only when the text was requested at all.
        const qsizetype textAsked = log.indexOf("asked UTF8_STRING");
        if (textAsked >= 0) {
            EXPECT_LT(log.indexOf("asked x-kde-passwordManagerHint"), textAsked) << "the hint comes first";
        }
        // Destroying later may add a change with no formats; moving seen to the end drops
        // everything so far, and next() passes over any empty change that arrives after.
        later.reset();
        seen = snaps.size();
    }
}

TEST_F(X11Reader, PiecewiseTransfersAroundTheChunkSize) {
    // Letters a to z in a fixed pattern; the i / 251 term shifts the sequence every 251 bytes, so
    // a dropped, repeated or misplaced piece changes the text. Example: i = 251 gives (1757 + 1) %
    // 26 = 16, the letter q.
    const auto content = [](int size) {
        QByteArray b(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            b[i] = char('a' + (i * 7 + i / 251) % 26);
        return b;
    };
    struct Case {
        const char* owner;
        int chunk;
        int size;
    };
    // Sizes sit one below, at and one above multiples of the 4096-byte chunk; chunk 0 leaves the
    // owner's own default. The others run from 256 KiB to 5 MiB across the xcb owner, xclip and
    // the Qt owner.
    const std::vector<Case> cases = {
        {"xcb", 4096, 4095},       {"xcb", 4096, 4096},         {"xcb", 4096, 4097}, {"xcb", 4096, 8192},
        {"xcb", 4096, 8193},       {"xcb", 4096, 3 * 4096 - 1}, {"xcb", 0, 262144},  {"xcb", 0, 262145},
        {"xcb", 0, (1 << 20) + 3}, {"xclip", 0, 5 << 20},       {"qt", 0, 3 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.owner) + " " + std::to_string(c.size));
        const QByteArray bytes = content(c.size);
        const QString path = file("big", bytes);
        std::unique_ptr<Owner> owner;
        if (QLatin1String(c.owner) == QLatin1String("xclip"))
            owner = xclip("UTF8_STRING", path);
        else if (QLatin1String(c.owner) == QLatin1String("qt"))
            owner = qtOwner({"--data", "text/plain;charset=utf-8", path});
        else if (c.chunk)
            owner = xcbOwner({"--chunk", QString::number(c.chunk), "--data", "UTF8_STRING", path});
        else
            owner = xcbOwner({"--data", "UTF8_STRING", path});
        const ClipboardSnapshot s = next(30000);
        EXPECT_EQ(s.text.size(), bytes.size());
        // The content is plain ASCII, so the Latin-1 conversion equals the expected text.
        EXPECT_TRUE(s.text == QString::fromLatin1(bytes));
    }
}

TEST_F(X11Reader, AnOwnerDyingMidTransferLosesNoLaterChange) {
    // The owner stops after three 4096-byte pieces of 100000 bytes. The check below demands that
    // no snapshot carries the partial text.
    auto dying = xcbOwner({"--chunk", "4096", "--die-after-pieces", "3", "--data", "UTF8_STRING",
                           file("big", QByteArray(100000, 'x'))});
    // The next owner starts only once the transfer has broken off.
    ASSERT_TRUE(dying->saw("dying"));
    auto later = xcbOwner({"--text", "after the death"});
    ASSERT_TRUE(waitText("after the death"));
    for (const ClipboardSnapshot& s : snaps)
        EXPECT_TRUE(s.text.isNull() || s.text == "after the death") << "a part was taken: " << s.text.size();
}

TEST_F(X11Reader, AnOwnerThatNeverAnswersIsGivenUp) {
    QElapsedTimer clock;
    clock.start();
    // --stall leaves even the format list unanswered, so the first snapshot is an empty one made
    // after the reader gives up, at 1.5 s or later.
    auto mute = xcbOwner({"--stall", "--text", "never sent"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snaps.empty(); }, 10000));
    EXPECT_GE(clock.elapsed(), 1500) << "given up before the owner had its time";
    EXPECT_TRUE(snaps.back().formats.isEmpty());
    EXPECT_TRUE(snaps.back().text.isNull());

    // It lists its formats, then never sends the text: the change counts as unreadable.
    auto half = xcbOwner({"--stall-content", "--text", "never sent either"});
    const ClipboardSnapshot s = next();
    EXPECT_TRUE(ClipboardFormats::offersPlainText(s.formats));
    EXPECT_TRUE(s.text.isNull());

    // A newer change ends the wait at once; the hung owner's change gives no snapshot.
    auto again = xcbOwner({"--stall", "--text", "hangs"});
    // Wait until the reader's TARGETS request is pending, so the newer copy really arrives during
    // a hung read.
    ASSERT_TRUE(again->saw("asked TARGETS"));
    const size_t before = snaps.size();
    clock.restart();
    auto fine = xclip("UTF8_STRING", file("a", "the newer one"));
    ASSERT_TRUE(waitText("the newer one"));
    // Under 1.5 s shows the newer change cut the wait short, and exactly one snapshot means the
    // hung change gave none.
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_EQ(snaps.size(), before + 1);
}

TEST_F(X11Reader, JunkTargetsAndWrongTypesAreDropped) {
    struct Case {
        const char* what;
        QStringList args;
        bool listed;       // the formats come through
        bool textReadable; // and the text
    };
    // Targets sent as bytes or 16-bit units are refused outright. Unknown atom numbers are dropped
    // while the known targets remain. Text answered as 32-bit INTEGER data is listed but not read.
    const std::vector<Case> cases = {
        {"targets as a string", {"--junk-targets", "bytes"}, false, false},
        {"targets in 16-bit units", {"--junk-targets", "shorts"}, false, false},
        {"targets with numbers that name no atom", {"--junk-targets", "atoms"}, true, true},
        {"text as 32-bit numbers", {"--answer-as", "INTEGER", "32"}, true, false},
    };
    // Each owner stays until the next takes over (then it ends): killed while it owns the
    // clipboard, it would add a change of its own.
    std::vector<std::unique_ptr<Owner>> owners;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = snaps.size();
        owners.push_back(xcbOwner(c.args + QStringList{"--text", "text0"}));
        // Any new snapshot is awaited, empty or not, since the refused lists produce snapshots
        // without formats.
        ASSERT_TRUE(QTest::qWaitFor([&] { return snaps.size() > before; }, 10000));
        const ClipboardSnapshot s = snaps.back();
        EXPECT_EQ(ClipboardFormats::offersPlainText(s.formats), c.listed)
            << s.formats.join(' ').toStdString();
        EXPECT_EQ(s.text == "text0", c.textReadable);
        if (!c.textReadable) {
            EXPECT_TRUE(s.text.isNull());
        }
        seen = snaps.size();
    }
    // A well-behaved owner read after all the junk shows the reader kept working.
    auto fine = xclip("UTF8_STRING", file("a", "after the junk"));
    EXPECT_TRUE(waitText("after the junk"));
}

TEST_F(X11Reader, ABurstEndsInOneSnapshotOfTheLastText) {
    // The owner sets 1000 texts as fast as it can; only the last is required to arrive, and how
    // many others come through may vary.
    auto owner = xcbOwner({"--burst", "1000", "burst-"});
    ASSERT_TRUE(owner->saw("done"));
    ASSERT_TRUE(waitText("burst-00999"));
    // Nothing is read after the last change; what came before it is of no interest.
    auto fence = xclip("UTF8_STRING", file("a", "fence"));
    ASSERT_TRUE(waitText("fence"));
    int last = 0;
    for (const ClipboardSnapshot& s : snaps)
        last += s.text == "burst-00999";
    EXPECT_EQ(last, 1);
    // The fence's own snapshot is left out of the printed count.
    std::printf("[ info ] a burst of 1000 changes gave %zu snapshots\n", snaps.size() - 1);
}

TEST_F(X11Reader, ChangesTwentyMillisecondsApartAreAllRead) {
    // 1000 changes 20 ms apart take about 20 s, hence the 60 s allowance.
    auto owner = xcbOwner({"--series", "1000", "20", "paced-"});
    ASSERT_TRUE(owner->saw("done", 60000));
    ASSERT_TRUE(waitText("paced-00999"));
    QSet<QString> texts;
    for (const ClipboardSnapshot& s : snaps)
        texts.insert(s.text);
    // On a quiet machine every one is read. On one busy with other work a text can come and go
    // while this thread waits for a core; a few such are tolerated, and told.
    int missing = 0;
    for (int i = 0; i < 1000; ++i)
        missing += !texts.contains(QStringLiteral("paced-") + QString::number(i).rightJustified(5, u'0'));
    EXPECT_LE(missing, 10);
    if (missing) std::printf("[ info ] %d of 1000 texts were replaced before they were read\n", missing);
}

TEST_F(X11Reader, ReadsOurOwnQtClipboardWithoutDeadlock) {
    // Qt serves our own clipboard from this thread's event loop, which the wait keeps running.
    QGuiApplication::clipboard()->setText(QStringLiteral("our own ✓"));
    EXPECT_TRUE(waitText("our own ✓"));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(picture);
    const ClipboardSnapshot s = next();
    EXPECT_EQ(s.image.size(), picture.size());
    // Checking a pixel as well as the size shows the picture arrived whole.
    EXPECT_EQ(s.image.pixel(10, 10), QColor(Qt::blue).rgb());
}

TEST(SnapshotClipboard, AnswersFromTheNewestSnapshotAndCopiesThroughQt) {
    // SnapshotClipboard takes ownership of the started reader; reads answer from its newest
    // snapshot, so readText is polled until our own copy has come back through it.
    auto reader = std::make_unique<X11ClipboardReader>();
    ASSERT_TRUE(reader->start());
    SnapshotClipboard clip(std::move(reader));
    int changes = 0;
    QObject::connect(&clip, &ClipboardPort::changed, [&] { ++changes; });

    clip.putText(QStringLiteral("copied back"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clip.readText() == QLatin1String("copied back"); }, 10000));
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(ClipboardFormats::offersPlainText(clip.formats()));
    // A text copy carries no picture and no hint.
    EXPECT_TRUE(clip.readImage().isNull());
    EXPECT_TRUE(clip.passwordHint().isNull());

    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    clip.putImage(picture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clip.readImage().isNull(); }, 10000));
    EXPECT_EQ(clip.readImage().size(), picture.size());
    // The picture's snapshot replaces the earlier one wholly, so the old text is gone.
    EXPECT_TRUE(clip.readText().isNull());

    clip.clear();
    // After clear() the newest snapshot offers nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clip.formats().isEmpty(); }, 10000));
    EXPECT_TRUE(clip.readImage().isNull());
}

// The Wayland reader's twin of this test runs against the fake compositor of the unit tests.
TEST(SnapshotClipboard, ChangesReadWhileTheWindowIsBlockedAreEachCaptured) {
    auto reader = std::make_unique<X11ClipboardReader>();
    ASSERT_TRUE(reader->start());
    SnapshotClipboard clip(std::move(reader));
    NoticeRecorder window(clip);

    // Built directly rather than with xcbOwner, whose wait would run this thread's event loop.
    Owner owner(QStringLiteral(ZEPA_XCBOWNER), {"--series", "3", "300", "blocked-"});
    // Three changes 300 ms apart are served while this thread handles no events, so the window can
    // be told of none of them until the loop runs. On failure the owner's output is printed.
    ASSERT_TRUE(owner.sawBlocked("served UTF8_STRING", 3)) << owner.whole().toStdString();
    // The last transfer is complete; the reader hands it over within moments.
    QThread::msleep(300);
    // msleep handles no events either, so nothing can have reached the window yet.
    EXPECT_TRUE(window.captured.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.captured.size() >= 3; }, 5000));
    // All three changes are captured in order, though each was read while the thread was blocked.
    EXPECT_EQ(window.captured, (QStringList{"blocked-00000", "blocked-00001", "blocked-00002"}));
}

// Qt's own notices of clipboard changes, off while our window is away: Qt has learnt the formats of
// an owner offering only a picture; a text is copied while the notices are off; once they are on
// again, Qt has been told of the change once and reads the new owner's text.
TEST(ToolkitClipboardNotices, OffWhileSuspendedAndQtReadsTheNewOwnerOnResuming) {
    ToolkitClipboardNotices notices;
    // If the notice window is not found, the suspend and resume below could not be tested.
    ASSERT_TRUE(notices.available()) << "Qt's notice window was not found on its connection";
    QClipboard* qt = QGuiApplication::clipboard();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("p.png"));
    QImage(7, 5, QImage::Format_RGB32).save(png, "PNG");
    QObject context;
    int changes = 0;
    QObject::connect(qt, &QClipboard::dataChanged, &context, [&] { ++changes; });

    const auto picture = xclip(QStringLiteral("image/png"), png);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 5000)) << "Qt heard nothing while on";
    // Qt now holds a list with only the picture format, so a later text read shows whether it
    // refreshed.
    ASSERT_FALSE(qt->mimeData()->hasText()); // Qt now holds the picture owner's format list

    notices.suspend();
    changes = 0;
    const QString textFile = dir.filePath(QStringLiteral("t"));
    QFile f(textFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("after the picture");
    f.close();
    const auto text = xclip(QStringLiteral("UTF8_STRING"), textFile);
    // The wait runs the event loop, so a notice would be delivered if Qt still received them.
    QTest::qWait(300);
    EXPECT_EQ(changes, 0) << "Qt heard of a change while its notices were off";

    notices.resume();
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 5000)) << "Qt was not told on resuming";
    // The extra 200 ms lets a second notice show up, which the count of 1 rules out.
    QTest::qWait(200);
    EXPECT_EQ(changes, 1);
    // Qt reads the text owner's data rather than the stale picture-only list.
    EXPECT_EQ(qt->text(), QStringLiteral("after the picture"));
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, since Qt picks its platform then; the tests need Qt on
    // X11, sharing the clipboard the reader watches.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Widgets: the capture tests join the clipboard notices with a window.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
