// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/DisplayedText.h"

#include <algorithm>

namespace {

bool breaksLine(char16_t c) {
    // Most characters are none of them: one comparison decides for all above CR and below U+2029.
    if (c > u'\r' && c < 0x2029) return false;
    return c == u'\n' || c == u'\r' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

bool pairAt(QStringView text, qsizetype i) {
    return text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n');
}

bool isBreak(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Two characters the document shows alike: the same character, or two line breaks.
bool sameShown(QChar before, QChar now) {
    return before == now || (isBreak(before) && isBreak(now));
}

// What the user typed, as stored: every line break the document made of it a line feed.
QString typedText(QString shown) {
    for (QChar& c : shown)
        if (isBreak(c)) c = QLatin1Char('\n');
    return shown;
}

// What the whole text needs shown: whether a line is too long to lay out (then every line is shown
// cut into display lines), and whether it has so many line breaks, cuts included, that they are
// grouped into blocks. Lines end at every break the document makes, a CR LF pair being one.
struct TextShape {
    bool cut = false;
    bool grouped = false;
};

TextShape shapeOf(const QString& text) {
    TextShape shape;
    qsizetype breaks = 0;
    qsizetype cuts = 0;
    const char16_t* const chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype start = 0;
    const auto lineEnds = [&](qsizetype end) {
        const qsizetype length = end - start;
        if (length > DisplayedText::kLongLine) shape.cut = true;
        if (length > DisplayedText::kDisplayLine) cuts += (length - 1) / DisplayedText::kDisplayLine;
    };
    for (qsizetype i = 0; i < size; ++i) {
        if (!breaksLine(chars[i])) continue;
        lineEnds(i);
        ++breaks;
        if (chars[i] == u'\r' && i + 1 < size && chars[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    lineEnds(size);
    shape.grouped = breaks + (shape.cut ? cuts : 0) >= DisplayedText::kGroupLinesFrom;
    return shape;
}

// Where the piece starting at from ends: after a line end near kPiece characters on, never between
// the two characters of a CR LF pair. Within a line longer than that (shown cut) a piece is two
// display lines, which the box lays out as long as the many short lines of an ordinary piece; it
// never ends inside a surrogate pair.
qsizetype pieceEnd(const QString& text, qsizetype from) {
    if (text.size() - from <= DisplayedText::kPiece) return text.size();
    // Searched only that far: a text of one giant line is not scanned again for every piece.
    const qsizetype near = from + DisplayedText::kPiece;
    const qsizetype limit = std::min(near + DisplayedText::kPiece, text.size());
    for (qsizetype i = near; i < limit; ++i)
        if (breaksLine(text[i].unicode())) return pairAt(text, i) ? i + 2 : i + 1;
    qsizetype end = std::min(from + 2 * DisplayedText::kDisplayLine, text.size());
    if (end < text.size() && (text.at(end).isLowSurrogate() || pairAt(text, end - 1))) ++end;
    return end;
}

// Where edits made one after the other start in the text before the first, when they run through
// the text one way without overlapping: from the end back (`back`, each at its place in that text),
// or from the start on (each counted after the ones before it). Empty otherwise.
QList<qsizetype> startsBefore(const QList<TextEdit>& edits, bool* back) {
    QList<qsizetype> starts;
    *back = true;
    for (qsizetype i = 1; i < edits.size() && *back; ++i)
        *back = edits[i].at + edits[i].removed.size() <= edits[i - 1].at;
    if (*back) {
        for (const TextEdit& e : edits)
            starts << e.at;
        return starts;
    }
    qsizetype shift = 0, end = 0;
    for (const TextEdit& e : edits) {
        const qsizetype start = e.at - shift;
        if (start < end) return {};
        starts << start;
        end = start + e.removed.size();
        shift += e.added.size() - e.removed.size();
    }
    return starts;
}

bool hasLineEnds(const QList<TextEdit>& edits) {
    for (const TextEdit& e : edits)
        for (const QString* s : {&e.removed, &e.added})
            if (s->contains(QLatin1Char('\r')) || s->contains(QLatin1Char('\n'))) return true;
    return false;
}

} // namespace

// --- Showing ------------------------------------------------------------------------------------

void DisplayedText::reset(const QString& stored) {
    stored_ = EditableText(stored);
    const TextShape shape = shapeOf(stored);
    cut_ = shape.cut;
    grouped_ = shape.grouped;
    from_ = 0;
    column_ = 0;
    inGroup_ = 0;
    map_.clear();
}

void DisplayedText::resetFromDisplay(const QString& display) {
    stored_ = EditableText(typedText(display));
    cut_ = false;
    grouped_ = false;
    from_ = stored_.size();
    map_.clear();
    map_.append({stored_.size(), stored_.size(), {}});
}

QString DisplayedText::wholeDisplay() {
    from_ = 0;
    column_ = 0;
    inGroup_ = 0;
    map_.clear();
    // Nothing changes the text while it goes in, so it is one string and this costs no copy.
    const QString whole = stored_.toString();
    if (!cut_ && !grouped_) {
        from_ = whole.size();
        map_.append(DisplayMap::plain(whole));
        return whole; // shown as it is: no copy
    }
    QString all;
    while (pending())
        all += nextPiece();
    return all;
}

QString DisplayedText::nextPiece() {
    const QString whole = stored_.toString();
    const qsizetype end = pieceEnd(whole, from_);
    const QStringView source = QStringView(whole).sliced(from_, end - from_);
    from_ = end;
    if (!cut_ && !grouped_) {
        map_.append(DisplayMap::plain(source));
        return source.toString();
    }
    // Every line break the document would make and every cut becomes one character: a line
    // feed, or when grouped a line separator inside a group.
    DisplayMap::Piece piece;
    piece.storedSize = source.size();
    QString out;
    out.reserve(source.size() + (cut_ ? source.size() / kDisplayLine + 1 : 0));
    const auto lineBreak = [&] {
        column_ = 0;
        if (grouped_ && ++inGroup_ < kLinesPerBlock) {
            out += QChar::LineSeparator;
            return;
        }
        inGroup_ = 0;
        out += QLatin1Char('\n');
    };
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (breaksLine(c.unicode())) {
            if (pairAt(source, i)) {
                piece.places.append({out.size(), DisplayMap::Kind::CrLf});
                ++i;
            }
            lineBreak();
            continue;
        }
        if (cut_ && column_ >= kDisplayLine && !c.isLowSurrogate()) {
            piece.places.append({out.size(), DisplayMap::Kind::Cut});
            lineBreak();
        }
        out += c;
        ++column_;
    }
    piece.displaySize = out.size();
    map_.append(piece);
    return out;
}

QString DisplayedText::storedBetween(qsizetype displayFrom, qsizetype displayTo) const {
    const qsizetype from = map_.storedAt(displayFrom);
    return stored_.mid(from, map_.storedAt(displayTo) - from);
}

QChar DisplayedText::shownAt(qsizetype display) const {
    const qsizetype at = map_.storedAt(display);
    if (map_.storedAt(display + 1) - at != 1) return QChar::ParagraphSeparator; // a pair or a cut
    const QChar c = stored_.at(at);
    return DisplayMap::breaksBlock(c) ? QChar(QChar::ParagraphSeparator) : c;
}

// --- Changes ------------------------------------------------------------------------------------

bool DisplayedText::fits(qsizetype position, qsizetype removed, qsizetype added,
                         qsizetype documentSize) const {
    return position >= 0 && removed >= 0 && added >= 0 && position + removed <= map_.displaySize() &&
           position + added <= documentSize && documentSize - added == map_.displaySize() - removed;
}

std::optional<DisplayedText::UserChange> DisplayedText::userChange(qsizetype position, qsizetype removed,
                                                                   const QString& now,
                                                                   std::optional<QString>* pasted) const {
    qsizetype from = position;
    qsizetype to = position + removed;
    QString stored;
    DisplayMap::Piece piece;
    if (pasted && *pasted && DisplayMap::shown(**pasted) == now) {
        stored = **pasted;
        piece = DisplayMap::plain(stored);
        pasted->reset();
    } else {
        // The document may report more than changed (a whole block for a new format, the input
        // method's preedit): what it still shows alike keeps its stored characters.
        qsizetype first = 0, last = now.size();
        while (from < to && first < last && sameShown(shownAt(from), now[first])) {
            ++from;
            ++first;
        }
        while (to > from && last > first && sameShown(shownAt(to - 1), now[last - 1])) {
            --to;
            --last;
        }
        if (from == to && first == last) return std::nullopt;
        stored = typedText(now.mid(first, last - first));
        piece = {stored.size(), stored.size(), {}};
    }
    const qsizetype at = map_.storedAt(from);
    return UserChange{{at, stored_.mid(at, map_.storedAt(to) - at), stored}, from, to, piece};
}

void DisplayedText::make(const UserChange& change) {
    const TextEdit& edit = change.edit;
    stored_.replace(edit.at, edit.removed.size(), edit.added);
    from_ += edit.added.size() - edit.removed.size(); // the edit lies in what is shown
    map_.replace(change.from, change.to - change.from, change.shown);
}

qsizetype DisplayedText::apply(const QList<TextEdit>& edits,
                               const std::function<void(const Shown&)>& showEach) {
    if (edits.isEmpty()) return 0;
    bool back = false;
    const QList<qsizetype> starts =
        edits.size() > 1 && !hasLineEnds(edits) ? startsBefore(edits, &back) : QList<qsizetype>();
    for (const TextEdit& e : edits)
        from_ += e.added.size() - e.removed.size(); // the edits lie in what is shown
    qsizetype caret = 0;
    for (const TextEdit& e : edits) {
        const qsizetype end = e.at + e.removed.size();
        const qsizetype from = map_.unitStart(e.at);
        const qsizetype to = map_.unitEnd(end);
        Shown shown{map_.displayAt(from), map_.displayAt(to), e.added};
        if (from < e.at || to > end)
            shown.content = stored_.mid(from, e.at - from) + e.added + stored_.mid(end, to - end);
        showEach(shown);
        const DisplayMap::Piece piece = DisplayMap::plain(shown.content);
        map_.replace(shown.first, shown.last - shown.first, piece);
        caret = shown.first + piece.displaySize;
        if (starts.isEmpty()) stored_.replace(e.at, e.removed.size(), e.added);
    }
    if (!starts.isEmpty()) {
        // In the order of the text: made from the end back, the one made later comes first.
        const QString before = stored_.toString();
        qsizetype size = before.size();
        for (const TextEdit& e : edits)
            size += e.added.size() - e.removed.size();
        QString result;
        result.reserve(size);
        qsizetype from = 0;
        for (qsizetype n = 0; n < edits.size(); ++n) {
            const qsizetype i = back ? edits.size() - 1 - n : n;
            result += QStringView(before).mid(from, starts[i] - from);
            result += edits[i].added;
            from = starts[i] + edits[i].removed.size();
        }
        result += QStringView(before).mid(from);
        stored_ = EditableText(result);
    }
    return caret;
}
