// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/DisplayMap.h"

#include <algorithm>

namespace {

// True only at the CR of a CR LF pair; a lone CR, or one at the very end, is not a pair.
bool pairAt(QStringView text, qsizetype i) {
    return text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n');
}

} // namespace

// The characters QTextCursor::insertText turns into a paragraph break.
bool DisplayMap::breaksBlock(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
           c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

// Each pair's place sits at its CR's index less the pairs before it, since each shortened the
// display by one: "a\r\nb\r\n" gives places at 1 and 3 and a display size of 4.
DisplayMap::Piece DisplayMap::plain(QStringView stored) {
    Piece piece;
    piece.storedSize = stored.size();
    qsizetype pairs = 0;
    for (qsizetype i = stored.indexOf(QLatin1Char('\r')); i >= 0;
         i = stored.indexOf(QLatin1Char('\r'), i + 1)) {
        if (!pairAt(stored, i)) continue;
        piece.places.append({i - pairs, Kind::CrLf});
        ++pairs;
        ++i;
    }
    piece.displaySize = stored.size() - pairs;
    return piece;
}

QString DisplayMap::shown(QStringView stored) {
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        // At a pair the CR is skipped and its LF becomes the one separator, just as a lone CR or
        // LF does.
        if (pairAt(stored, i)) ++i;
        out += breaksBlock(stored[i]) ? QChar(QChar::ParagraphSeparator) : stored[i];
    }
    return out;
}

void DisplayMap::clear() {
    before_.clear();
    after_.clear();
    display_ = 0;
    stored_ = 0;
}

void DisplayMap::append(const Piece& piece) {
    replace(display_, 0, piece);
}

// after_ keeps entries counted from the end, nearest the gap last, so they are read from its back
// and turned back into absolute position and offset.
DisplayMap::Entry DisplayMap::at(qsizetype i) const {
    const auto below = static_cast<qsizetype>(before_.size());
    if (i < below) return before_[static_cast<size_t>(i)];
    const Entry& e = after_[after_.size() - 1 - static_cast<size_t>(i - below)];
    return {display_ - e.display, (stored_ - display_) - e.offset};
}

qsizetype DisplayMap::placesBefore(qsizetype display) const {
    qsizetype low = 0, high = count();
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        if (at(mid).display < display)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

qsizetype DisplayMap::placesStoredBefore(qsizetype stored) const {
    qsizetype low = 0, high = count();
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        if (storedStart(mid) < stored)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// Uses only the places strictly below display, so a pair's own display position maps to its CR: in
// "a\r\nb" display 1 gives stored 1 and display 2 gives 3.
qsizetype DisplayMap::storedAt(qsizetype display) const {
    return display + offsetBefore(placesBefore(display));
}

qsizetype DisplayMap::displayAt(qsizetype stored) const {
    const qsizetype k = placesStoredBefore(stored);
    if (k == 0) return stored;
    const Entry e = at(k - 1);
    // The last place starting below stored ends at e.display + 1 + e.offset; in "a\r\nb" the pair
    // spans 1 to 3, so stored 2 falls inside and gives display 1, while stored 3 gives 2.
    if (stored >= e.display + 1 + e.offset) return stored - e.offset;
    return e.display; // inside the pair
}

qsizetype DisplayMap::unitStart(qsizetype stored) const {
    const qsizetype k = placesStoredBefore(stored);
    if (k == 0) return stored;
    const Entry e = at(k - 1);
    return stored < e.display + 1 + e.offset ? storedStart(k - 1) : stored;
}

qsizetype DisplayMap::unitEnd(qsizetype stored) const {
    const qsizetype k = placesStoredBefore(stored);
    if (k == 0) return stored;
    const Entry e = at(k - 1);
    return std::max(stored, e.display + 1 + e.offset);
}

// Moves places across the gap until those below display are in before_ and the rest in after_,
// converting each between absolute and counted-from-the-end form.
void DisplayMap::moveGap(qsizetype display) {
    const qsizetype finalOffset = stored_ - display_;
    while (!before_.empty() && before_.back().display >= display) {
        const Entry e = before_.back();
        before_.pop_back();
        after_.push_back({display_ - e.display, finalOffset - e.offset});
    }
    while (!after_.empty() && display_ - after_.back().display < display) {
        const Entry e = after_.back();
        after_.pop_back();
        before_.push_back({display_ - e.display, finalOffset - e.offset});
    }
}

void DisplayMap::replace(qsizetype display, qsizetype displayRemoved, const Piece& added) {
    // Measured before anything moves, while the map still describes the old text.
    const qsizetype storedFrom = storedAt(display);
    const qsizetype storedRemoved = storedAt(display + displayRemoved) - storedFrom;
    moveGap(display);
    // The places of what goes are the nearest ones after the gap.
    while (!after_.empty() && display_ - after_.back().display < display + displayRemoved)
        after_.pop_back();
    // Places left in after_ need no change: counted from the end, they follow the new totals by
    // themselves.
    display_ += added.displaySize - displayRemoved;
    stored_ += added.storedSize - storedRemoved;
    qsizetype offset = storedFrom - display;
    for (const Place& place : added.places) {
        // A CR LF adds one to the offset and a cut takes one away (its kind less one), starting
        // from the offset at the edit point.
        offset += static_cast<qsizetype>(place.kind) - 1;
        before_.push_back({display + place.display, offset});
    }
}
