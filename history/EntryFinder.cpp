#include "history/EntryFinder.h"

namespace {
constexpr QChar kTimes(0x00D7);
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
        qsizetype at = QStringView(item.text).indexOf(query, item.at, Qt::CaseInsensitive);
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
