// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ArchivePage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace ArchivePage {

const char* const kHeader =
    "<html><head><meta http-equiv=\"Content-Language\" content=\"zh-cn\"><meta http-equiv=\"Content-Type\" "
    "content=\"text/html; charset=gb2312\"><title>Zepa粘贴板数据文件</title></head><body>"
    "<p><font size=\"3\" face=\"宋体\">";
const char* const kFooter = "</font></p></body></html>";

QByteArray toGb18030(const QString& text) {
    // QString::toUtf8 already replaces unpaired surrogates, so iconv never sees invalid input.
    QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty()) return QByteArray("");
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
    QByteArray out;
    out.resize(utf8.size() * 2 + 16);
    char* in = utf8.data();
    size_t inLeft = static_cast<size_t>(utf8.size());
    size_t done = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + done;
        size_t outLeft = static_cast<size_t>(out.size()) - done;
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        done = static_cast<size_t>(outPtr - out.data());
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else {
            // Cannot happen for valid UTF-8 (every code point has a GB18030 form); skip a byte.
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    out.resize(static_cast<qsizetype>(done));
    return out;
}

QString toCrLf(const QString& text, QChar before) {
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar previous = i == 0 ? before : text.at(i - 1);
        if (c == QLatin1Char('\n') && previous != QLatin1Char('\r')) out += QLatin1Char('\r');
        out += c;
    }
    return out;
}

namespace {
// Characters encoded at a time: a few megabytes of buffers, whatever the text's size.
constexpr qsizetype kPiece = 1 << 20;
} // namespace

bool write(const std::array<QString, 101>& texts, const QList<int>& order,
           const std::function<bool(const QByteArray&)>& sink) {
    static const QByteArray crlf("\r\n");
    if (!sink(toGb18030(QString::fromUtf8(kHeader)) + crlf)) return false;
    for (int index : order) {
        if (index < 0 || index >= static_cast<int>(texts.size())) continue;
        const QString& text = texts[static_cast<size_t>(index)];
        for (qsizetype at = 0; at < text.size();) {
            qsizetype end = std::min(text.size(), at + kPiece);
            // A surrogate pair stays in one piece, or it would encode as two '?'.
            if (end < text.size() && text.at(end - 1).isHighSurrogate()) ++end;
            const QChar before = at == 0 ? QChar() : text.at(at - 1);
            if (!sink(toGb18030(toCrLf(QStringView(text).mid(at, end - at).toString(), before))))
                return false;
            at = end;
        }
        if (!sink(QByteArrayLiteral("<br><br>") + crlf)) return false;
    }
    return sink(kFooter + crlf);
}

QByteArray build(const std::array<QString, 101>& texts, const QList<int>& order) {
    QByteArray page;
    write(texts, order, [&page](const QByteArray& piece) {
        page += piece;
        return true;
    });
    return page;
}

} // namespace ArchivePage
