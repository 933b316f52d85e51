// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <optional>

// A clipboard text that arrives in pieces, decoded as each piece comes, so that a reader never
// holds the whole of its bytes next to the whole of the text. UTF-8 comes out exactly as
// QString::fromUtf8 would give it from all the bytes at once (a leading BOM dropped, each bad byte a
// replacement character), wherever the pieces were cut. Other named charsets (UTF-16, GB18030…)
// are rare on a clipboard: their bytes are kept and decoded at the end, since Qt's decoders for
// them, fed piece by piece, lose the character after a sequence that a cut left broken.
class IncomingText {
public:
    enum class Encoding { Utf8, Latin1 };

    explicit IncomingText(Encoding encoding = Encoding::Utf8);
    // A named charset (the names QStringDecoder knows); one it does not know reads as UTF-8.
    explicit IncomingText(const QByteArray& charset);
    // The text of a MIME format: its charset parameter when it names one, else UTF-8.
    static IncomingText forFormat(const QString& format);

    // Some X11 owners count the terminator of a C string: a NUL as the very last byte is dropped.
    void dropTerminator() { dropTerminator_ = true; }
    // The size the sender announced, so that the text is allocated once. An announcement can be a
    // lie: what is reserved is capped, and pages never written take no memory.
    void expect(qsizetype bytes);
    void add(QByteArrayView piece);
    // The whole text, never null (an empty transfer is an empty text). Ends this object's use.
    QString finish();

private:
    void decode(QByteArrayView bytes);
    void append(QByteArrayView bytes);

    QString text_;
    std::optional<QStringDecoder> decoder_;
    bool utf8_ = true;
    bool whole_ = false;   // the bytes are decoded at the end, all at once
    QByteArray bytes_;     // those bytes
    QByteArray carry_;     // UTF-8: the start of a sequence the next piece ends
    bool started_ = false; // UTF-8: a byte was decoded (a BOM counts only first)
    bool dropTerminator_ = false;
    bool heldNul_ = false; // a NUL that ended the last piece, given on only if more follows
};
