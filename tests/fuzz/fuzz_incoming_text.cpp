// SPDX-License-Identifier: GPL-3.0-or-later
// The incremental text decoder: wherever the pieces are cut, the text is what decoding all the
// bytes at once gives.
//
// Input: mode byte (bits 0-1: 0 UTF-8, 1 Latin-1, 2 a named charset, 3 a MIME format's charset;
// bit 2: drop a C string's terminator), u32 announced size, a chunk with the charset or format,
// then pieces, each a chunk (one-byte length), to the end.
#include "FuzzInput.h"
#include "clipboard/IncomingText.h"

#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint8_t mode = in.byte();
    const bool dropTerminator = mode & 4;
    // Reservations are capped in the decoder; a gigabyte reserved each run would only slow the search.
    const qsizetype announced = qsizetype(in.u32() % (1u << 16)) - 16;
    const QByteArray name = in.chunk();

    IncomingText text = [&] {
        switch (mode & 3) {
        case 1:
            return IncomingText(IncomingText::Encoding::Latin1);
        case 2:
            return IncomingText(name);
        case 3:
            return IncomingText::forFormat(QString::fromLatin1(name));
        default:
            return IncomingText();
        }
    }();
    if (dropTerminator) text.dropTerminator();
    text.expect(announced);

    QByteArray whole;
    while (!in.empty()) {
        const QByteArray piece = in.chunk();
        whole += piece;
        text.add(piece);
    }
    const QString got = text.finish();
    FUZZ_CHECK(!got.isNull());

    if (dropTerminator && whole.endsWith('\0')) whole.chop(1);
    // The charset the decoder settled on, decoding everything at once.
    QByteArray charset = name;
    if ((mode & 3) == 3) {
        const QString format = QString::fromLatin1(name);
        const qsizetype at = format.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
        charset =
            at < 0 ? QByteArray() : format.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed().toLatin1();
    }
    QString expected;
    if ((mode & 3) == 1) {
        expected = QString::fromLatin1(whole);
    } else if ((mode & 3) == 0) {
        expected = QString::fromUtf8(whole);
    } else {
        const QByteArray lower = charset.trimmed().toLower();
        QStringDecoder named(lower.constData());
        if (lower.isEmpty() || !named.isValid() ||
            QStringConverter::encodingForName(lower.constData()) == QStringConverter::Utf8)
            expected = QString::fromUtf8(whole);
        else
            expected = named(whole);
    }
    FUZZ_CHECK(got == expected);
    return 0;
}
