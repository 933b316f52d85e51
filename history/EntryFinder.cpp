// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/EntryFinder.h"

#include "history/FoldedSearch.h"

namespace {
constexpr QChar kTimes(0x00D7);
// A long text is searched in pieces of this many characters, so that a search can be given up
// within a text of megabytes; pieces overlap by the length of the query.
constexpr qsizetype kPiece = 1 << 20;

// Where the query is in text from `from` on; -2 when stopped.
qsizetype search(const QString& text, const QString& query, qsizetype from, const std::atomic<bool>& stop) {
    while (from <= text.size()) {
        if (stop.load(std::memory_order_relaxed)) return -2;
        const qsizetype end = qMin(text.size(), from + kPiece + query.size());
        const qsizetype at = FoldedSearch::indexOf(QStringView(text).first(end), query, from);
        if (at >= 0 || end == text.size()) return at;
        from = end - query.size() + 1;
    }
    return -1;
}
} // namespace

void EntryFinder::reset(const ClipHistory& history) {
    items_.clear();
    last_.clear();
    const QList<int> texts = EntryIndex::numbers(history.txt());
    for (auto it = texts.crbegin(); it != texts.crend(); ++it)
        items_.append({{ClipHistory::Kind::Texts, *it}, history.text(*it)});
    const QList<int> pictures = EntryIndex::numbers(history.img());
    for (auto it = pictures.crbegin(); it != pictures.crend(); ++it)
        items_.append({{ClipHistory::Kind::Pictures, *it}, EntryIndex::sizeText(history.pictureSize(*it))});
}

QList<EntryFinder::Hit> EntryFinder::find(const QString& query) {
    const std::atomic<bool> never(false);
    return *find(query, never);
}

std::optional<QList<EntryFinder::Hit>> EntryFinder::find(const QString& query,
                                                         const std::atomic<bool>& stop) {
    // A query that extends the last one can only be found where the last one was, and no earlier.
    const bool narrowing = !last_.isEmpty() && query.startsWith(last_, Qt::CaseInsensitive);
    QString typedTimes = query;
    typedTimes.replace(QLatin1Char('x'), kTimes).replace(QLatin1Char('X'), kTimes);
    QList<Hit> hits;
    for (Item& item : items_) {
        if (!narrowing) {
            item.at = 0;
            item.found = true;
        }
        if (!item.found) continue;
        const bool picture = item.entry.kind == ClipHistory::Kind::Pictures;
        qsizetype at = search(item.text, query, item.at, stop);
        if (at == -2) {
            // Entries searched so far hold this query's results, the rest the last one's: both
            // stay right for a query that extends this one, when this one extended the last.
            last_ = narrowing ? query : QString();
            return std::nullopt;
        }
        if (at < 0 && picture) at = QStringView(item.text).indexOf(typedTimes, 0, Qt::CaseInsensitive);
        item.found = at >= 0;
        // A picture's size is a few characters: it is simply searched again each time.
        item.at = picture ? 0 : qMax<qsizetype>(at, 0);
        if (!item.found) continue;
        hits.append({item.entry, EntryIndex::label(item.entry),
                     picture ? item.text : EntryIndex::firstLine(item.text, kLineChars)});
    }
    last_ = query;
    return hits;
}
