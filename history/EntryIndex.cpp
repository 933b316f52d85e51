// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/EntryIndex.h"

#include "history/ArchiveWriter.h"
#include "history/EntryLabels.h"

namespace EntryIndex {

// The order comes entirely from funHistoryOrder, given the counter's count and whether it has
// wrapped.
QList<int> numbers(const ClipHistory::Counter& counter) {
    return Module1::funHistoryOrder(counter.count, counter.wrapped);
}

QList<Entry> newestTexts(const ClipHistory& history, int limit) {
    QList<Entry> entries;
    const QList<int> order = numbers(history.txt());
    // Walks the oldest-first order from its end, so the newest comes first, and stops once limit
    // entries are taken: with order 0,1,2 and a limit of 2 the result is 2 then 1, and a limit of
    // 0 or less gives an empty list.
    for (auto it = order.crbegin(); it != order.crend() && entries.size() < limit; ++it)
        entries.append({ClipHistory::Kind::Texts, *it});
    return entries;
}

QString label(const Entry& entry) {
    return entry.kind == ClipHistory::Kind::Texts ? Module1::funTxtLabel(entry.number)
                                                  : Module1::funImgLabel(entry.number);
}

// Texts are tried before pictures, and a number matches only if its label is exactly the text
// given; labels are zero-padded, so "文本7" matches nothing while "文本07" can.
std::optional<Entry> byLabel(const ClipHistory& history, const QString& text) {
    for (const auto kind : {ClipHistory::Kind::Texts, ClipHistory::Kind::Pictures}) {
        const bool texts = kind == ClipHistory::Kind::Texts;
        for (const int number : numbers(texts ? history.txt() : history.img()))
            if (label({kind, number}) == text) return Entry{kind, number};
    }
    return std::nullopt;
}

QString firstLine(const QString& text, int maxChars) {
    qsizetype end = 0;
    // At most maxChars + 1 characters are scanned, which is just enough to tell that a line is too
    // long without reading the rest; the scan stops at the first '\n' or '\r'.
    while (end < text.size() && end <= maxChars && text[end] != QLatin1Char('\n') &&
           text[end] != QLatin1Char('\r'))
        ++end;
    QString line = text.left(end);
    // With maxChars 60 and a 100-character line, end is 61, so 60 characters plus the ellipsis are
    // kept; if the 60th is a high surrogate, only 59 are kept.
    if (line.size() > maxChars) {
        // Never cut a character that takes two UTF-16 units in half.
        qsizetype keep = maxChars;
        if (keep > 0 && line[keep - 1].isHighSurrogate()) --keep;
        line = line.left(keep) + QChar(0x2026);
    }
    // Tabs are replaced after the cut, so the length stays the same.
    line.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return line;
}

QString sizeText(const QSize& size) {
    return QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
}

} // namespace EntryIndex
