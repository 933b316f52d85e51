// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SerializedValues.h"

#include <QStringDecoder>
#include <QStringList>
#include <string>

// The file is read here the way Qt's INI reader reads it, byte by byte: the same lines, the same
// keys, the same escapes, so that what counts as a value here is exactly what Qt would turn into
// a variant. An approximation errs one way or the other: a value Qt decodes that slips past, or
// a file Qt wrote itself refused, so that a folder the user just saved reads back as the default.
namespace {

bool isLineBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

struct IniLine {
    QByteArrayView text;
    qsizetype equals = -1; // within text; -1 for a line without a key
};

// The next line from pos: blanks and line breaks before it skipped, and comment lines (';' first).
// A line break or ';' ends it unless quoted; '\' takes the next byte (and a line break's pair)
// along; the first '=' outside quotes ends the key. Quotes anywhere in the line count, the key's
// too. False at the end of the data.
bool nextLine(QByteArrayView data, qsizetype& pos, IniLine& line) {
    const qsizetype size = data.size();
    qsizetype start = pos;
    while (start < size && isLineBlank(data[start]))
        ++start;
    qsizetype equals = -1;
    bool quoted = false;
    qsizetype i = start;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!quoted && equals < 0) equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char taken = data[i++];
                if (i < size) {
                    const char after = data[i];
                    if ((taken == '\n' && after == '\r') || (taken == '\r' && after == '\n')) ++i;
                }
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < size && isLineBlank(data[i]))
                    ++i;
                start = i;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.text = data.sliced(start, i - start);
    line.equals = equals < 0 ? -1 : equals - start;
    return i > start;
}

int digitOf(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d < base ? d : -1;
}

// The texts Qt makes of a value: one, or the items of a list where a ',' outside quotes divides
// it. Blanks are skipped at the start of each item and after a closing quote; escapes are resolved
// (a numeric one keeps its low 16 bits, an unknown one drops the character, "\x" without digits
// stands for nothing); the rest is UTF-8, through one decoder for the whole value. Trailing blanks
// are left on: the caller ignores them.
QStringList valueTexts(QByteArrayView value) {
    const qsizetype size = value.size();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QStringList items;
    QString current;
    bool quoted = false;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < size && (value[i] == ' ' || value[i] == '\t'))
            ++i;
    };
    skipBlanks();
    while (i < size) {
        const char c = value[i];
        if (c == '\\') {
            if (++i >= size) break;
            const char e = value[i++];
            static constexpr char named[] = "abfnrtv\"?'\\";
            static constexpr char meant[] = "\a\b\f\n\r\t\v\"?'\\";
            if (const char* at = std::char_traits<char>::find(named, sizeof named - 1, e)) {
                current += QLatin1Char(meant[at - named]);
            } else if (e == 'x' || digitOf(e, 8) >= 0) {
                const int base = e == 'x' ? 16 : 8;
                char16_t number = e == 'x' ? 0 : char16_t(digitOf(e, 8));
                bool digits = e != 'x';
                for (int d; i < size && (d = digitOf(value[i], base)) >= 0; ++i) {
                    number = char16_t(number * base + d);
                    digits = true;
                }
                if (digits) current += QChar(number);
            } else if (e == '\n' || e == '\r') {
                if (i < size && (value[i] == '\n' || value[i] == '\r') && value[i] != e) ++i;
            }
        } else if (c == '"') {
            ++i;
            quoted = !quoted;
            if (!quoted) skipBlanks();
        } else if (c == ',' && !quoted) {
            items.append(current);
            current.clear();
            ++i;
            skipBlanks();
        } else {
            qsizetype j = i + 1;
            while (j < size && value[j] != '\\' && value[j] != '"' && value[j] != ',')
                ++j;
            current += utf8(value.sliced(i, j - i));
            i = j;
        }
    }
    items.append(current);
    return items;
}

// Qt decodes a text that starts with the name and ends with ')'. A byte order mark counts as
// nothing here: one Qt version drops it where another keeps it.
bool decodes(QString text) {
    text.remove(QChar(0xFEFF));
    while (text.endsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char('\t')))
        text.chop(1);
    return text.endsWith(QLatin1Char(')')) &&
           (text.startsWith(QLatin1String("@Variant(")) || text.startsWith(QLatin1String("@DateTime(")));
}

} // namespace

bool maySerialize(QByteArrayView file) {
    if (file.startsWith("\xef\xbb\xbf")) file = file.sliced(3);
    qsizetype pos = 0;
    IniLine line;
    while (nextLine(file, pos, line)) {
        if (line.text.startsWith('[') || line.equals < 0) continue; // a section, or no key
        const QStringList texts = valueTexts(line.text.sliced(line.equals + 1));
        for (const QString& text : texts)
            if (decodes(text)) return true;
    }
    return false;
}
