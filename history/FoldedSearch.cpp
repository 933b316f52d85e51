// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/FoldedSearch.h"

#include <QString>

namespace FoldedSearch {

namespace {
// ASCII letters from rarest to commonest in ordinary text. K and S are left out: Qt folds the
// Kelvin sign and the long s onto them, which a search for two cases alone would miss.
constexpr char kRareFirst[] = "zqxjvbpygfwmucldrhniotae";

bool caseless(QChar c) {
    return c.toLower() == c && c.toUpper() == c && c.toTitleCase() == c && c.toCaseFolded() == c;
}

// The position in the needle to look for, -1 when there is none to use.
qsizetype anchorOf(QStringView needle) {
    // A character without case that is no blank: CJK, digits, punctuation; the first from the end
    // that is not ASCII is taken first (rarer than digits and commas).
    qsizetype best = -1;
    for (qsizetype i = 0; i < needle.size(); ++i) {
        const QChar c = needle[i];
        if (c.isSurrogate() || c.isSpace() || !caseless(c)) continue;
        if (c.unicode() >= 0x80) return i;
        if (best < 0) best = i;
    }
    if (best >= 0) return best;
    for (const char letter : kRareFirst)
        for (qsizetype i = 0; i < needle.size(); ++i)
            if (needle[i].toLower() == QLatin1Char(letter)) return i;
    return -1;
}
} // namespace

qsizetype indexOf(QStringView text, QStringView needle, qsizetype from) {
    if (from < 0) from = 0;
    const qsizetype m = needle.size();
    if (m == 0) return from <= text.size() ? from : -1;
    const qsizetype k = anchorOf(needle);
    if (k < 0) return text.indexOf(needle, from, Qt::CaseInsensitive);
    const QChar a = needle[k];
    const QChar lower = a.toLower();
    const QChar upper = a.toUpper();
    const bool twoCases = lower != upper;
    const qsizetype last = text.size() - m; // the last start a match may have
    qsizetype nextLower = -2;
    qsizetype nextUpper = -2;
    qsizetype at = from + k; // where the anchor is looked for next
    while (at - k <= last) {
        if (nextLower != -1 && nextLower < at) nextLower = text.indexOf(lower, at, Qt::CaseSensitive);
        if (twoCases && nextUpper != -1 && nextUpper < at)
            nextUpper = text.indexOf(upper, at, Qt::CaseSensitive);
        qsizetype hit = nextLower;
        if (twoCases && nextUpper >= 0 && (hit < 0 || nextUpper < hit)) hit = nextUpper;
        if (hit < 0) return -1;
        const qsizetype start = hit - k;
        if (start > last) return -1;
        if (start >= from && text.mid(start, m).compare(needle, Qt::CaseInsensitive) == 0) return start;
        at = hit + 1;
    }
    return -1;
}

} // namespace FoldedSearch
