// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/IncomingText.h"

#include <algorithm>

namespace {

using Flag = QStringConverter::Flag;

// No clipboard text is this long; a larger announced size is a lie and reserves no more.
constexpr qsizetype kMaxReserved = qsizetype(256) << 20;

bool isTrail(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// How many bytes a sequence starting with this byte has; 1 for ASCII and for bytes that start none.
int sequenceLength(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0xc2 && b <= 0xdf) return 2;
    if (b >= 0xe0 && b <= 0xef) return 3;
    if (b >= 0xf0 && b <= 0xf4) return 4;
    return 1;
}

// Where the bytes can be cut: before a last sequence that the next piece may still finish. What
// comes before that cut decodes the same as it would with everything after it.
qsizetype completeUpTo(QByteArrayView b) {
    const qsizetype n = b.size();
    qsizetype trails = 0;
    while (trails < 3 && trails < n && isTrail(b[n - 1 - trails]))
        ++trails;
    if (trails == n) return n;
    return sequenceLength(b[n - 1 - trails]) > trails + 1 ? n - 1 - trails : n;
}

constexpr char kBom[] = "\xef\xbb\xbf";

} // namespace

IncomingText::IncomingText(Encoding encoding) : utf8_(encoding == Encoding::Utf8) {
    // Stateless: pieces are cut only between sequences, and a sequence left unfinished at the end
    // becomes replacement characters, as QString::fromUtf8 makes it. The BOM is dropped by hand,
    // since this decoder would drop one at the start of every piece.
    if (utf8_)
        decoder_.emplace(QStringConverter::Utf8, Flag::Stateless | Flag::ConvertInitialBom);
    else
        decoder_.emplace(QStringConverter::Latin1);
}

IncomingText::IncomingText(const QByteArray& charset) : IncomingText(Encoding::Utf8) {
    const QByteArray name = charset.trimmed().toLower();
    // Every spelling Qt takes for UTF-8 ("UTF_8" too) is cut by hand as above: Qt's own decoder,
    // kept across pieces, loses the character after a sequence that a cut left broken.
    const auto builtin = QStringConverter::encodingForName(name.constData());
    if (name.isEmpty() || builtin == QStringConverter::Utf8) return;
    utf8_ = false;
    if (builtin == QStringConverter::Latin1) { // one byte a character: any cut will do
        decoder_.emplace(QStringConverter::Latin1);
        return;
    }
    QStringDecoder named(name.constData());
    if (!named.isValid()) {
        utf8_ = true;
        return;
    }
    decoder_.emplace(std::move(named));
    whole_ = true;
}

IncomingText IncomingText::forFormat(const QString& format) {
    const qsizetype at = format.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at < 0) return IncomingText(Encoding::Utf8);
    const QString charset = format.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed();
    return IncomingText(charset.toLatin1());
}

void IncomingText::expect(qsizetype bytes) {
    if (whole_) {
        bytes_.reserve(std::min(std::max<qsizetype>(bytes, 0), kMaxReserved));
        return;
    }
    text_.reserve(std::min(decoder_->requiredSpace(std::max<qsizetype>(bytes, 0)), kMaxReserved));
}

void IncomingText::add(QByteArrayView piece) {
    if (piece.isEmpty()) return;
    if (heldNul_) {
        heldNul_ = false;
        decode(QByteArrayView("\0", 1));
    }
    if (dropTerminator_ && piece.back() == '\0') {
        heldNul_ = true;
        piece.chop(1);
    }
    decode(piece);
}

void IncomingText::decode(QByteArrayView bytes) {
    if (whole_) {
        bytes_.append(bytes.data(), bytes.size());
        return;
    }
    if (!utf8_) return append(bytes); // no cutting needed: that decoder keeps its own state
    if (!carry_.isEmpty()) {
        // The carried sequence takes the continuation bytes it lacks; a byte that is none breaks
        // it off, and it decodes as broken, as it would have in one piece.
        const qsizetype lacking = sequenceLength(carry_.front()) - carry_.size();
        qsizetype taken = 0;
        while (taken < lacking && taken < bytes.size() && isTrail(bytes[taken]))
            ++taken;
        carry_.append(bytes.first(taken));
        bytes = bytes.sliced(taken);
        if (taken < lacking && bytes.isEmpty()) return; // the next piece may still finish it
        append(std::exchange(carry_, QByteArray()));
    }
    const qsizetype cut = completeUpTo(bytes);
    carry_ = bytes.sliced(cut).toByteArray();
    append(bytes.first(cut));
}

void IncomingText::append(QByteArrayView bytes) {
    if (utf8_ && !started_ && !bytes.isEmpty()) {
        started_ = true;
        if (bytes.startsWith(QByteArrayView(kBom, 3))) bytes = bytes.sliced(3);
    }
    if (bytes.isEmpty()) return;
    const qsizetype old = text_.size();
    // Grown in place: the characters past the old end are written by the decoder, never filled first.
    text_.resize(old + decoder_->requiredSpace(bytes.size()));
    QChar* end = decoder_->appendToBuffer(text_.data() + old, bytes);
    text_.resize(end - text_.constData());
}

QString IncomingText::finish() {
    if (whole_) {
        whole_ = false;
        append(std::exchange(bytes_, QByteArray()));
    }
    if (!carry_.isEmpty()) append(std::exchange(carry_, QByteArray()));
    heldNul_ = false;
    // A reservation from a size counted in bytes can be far more than the characters it holds.
    if (text_.capacity() - text_.size() > text_.size() / 8 + 4096) text_.squeeze();
    if (text_.isNull()) text_ = QStringLiteral("");
    return std::move(text_);
}
