// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/EditableText.h"

#include <algorithm>

// An empty text keeps no Data at all, so size() is 0 and toString() gives a null string; any other
// starts as one piece covering the whole of base, with ends holding just its size.
EditableText::EditableText(const QString& text) {
    if (text.isEmpty()) return;
    data_ = std::make_shared<Data>();
    data_->base = text;
    data_->pieces.push_back({0, text.size(), false});
    data_->ends.push_back(text.size());
    data_->size = text.size();
}

// Needs data_: callers reach it only once size() or a piece index proved there is one.
QStringView EditableText::view(const Piece& piece) const {
    return QStringView(piece.added ? data_->added : data_->base).sliced(piece.start, piece.length);
}

// upper_bound finds the first piece ending after i, which is the piece holding i: with ends [5, 8,
// 12] and i = 5 it gives piece 1, starting at 5.
size_t EditableText::pieceAt(qsizetype i, qsizetype* start) const {
    const auto& ends = data_->ends;
    const auto k = static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), i) - ends.begin());
    *start = k > 0 ? ends[k - 1] : 0;
    return k;
}

QChar EditableText::at(qsizetype i) const {
    // Out of range gives a null QChar rather than failing.
    if (i < 0 || i >= size()) return {};
    qsizetype start = 0;
    const Piece& piece = data_->pieces[pieceAt(i, &start)];
    return view(piece)[i - start];
}

QString EditableText::mid(qsizetype from, qsizetype length) const {
    from = std::clamp<qsizetype>(from, 0, size());
    length = std::clamp<qsizetype>(length, 0, size() - from);
    if (length == 0) return {};
    qsizetype start = 0;
    size_t k = pieceAt(from, &start);
    // A range inside one piece is returned as one slice, with no walk over the pieces.
    if (k < data_->pieces.size() && from - start + length <= data_->pieces[k].length)
        return view(data_->pieces[k]).sliced(from - start, length).toString();
    QString out;
    out.reserve(length);
    // Only the first piece is entered partway; each later one is read from its start until length
    // is used up.
    qsizetype skip = from - start;
    for (; length > 0; ++k) {
        const QStringView part = view(data_->pieces[k]).sliced(skip);
        out += part.first(std::min(length, part.size()));
        length -= std::min(length, part.size());
        skip = 0;
    }
    return out;
}

QString EditableText::toString() const {
    if (!data_) return {};
    // A text never edited, or already joined, hands back base itself, with no new string built.
    if (data_->pieces.size() == 1 && !data_->pieces[0].added && data_->pieces[0].start == 0 &&
        data_->pieces[0].length == data_->base.size())
        return data_->base;
    QString whole;
    whole.reserve(data_->size);
    for (const Piece& piece : data_->pieces)
        whole += view(piece);
    // One piece from now on, for every copy sharing these pieces: the next read costs nothing, and
    // the strings the pieces came from are let go.
    Data& d = *data_;
    d.base = whole;
    d.added = QString();
    d.pieces.assign(1, {0, whole.size(), false});
    d.ends.assign(1, whole.size());
    return whole;
}

bool EditableText::equals(const QString& other) const {
    // Differing sizes settle it at once; with no Data both are empty, hence equal.
    if (other.size() != size()) return false;
    if (!data_) return true;
    qsizetype at = 0;
    for (const Piece& piece : data_->pieces) {
        const QStringView mine = view(piece);
        const QStringView theirs = QStringView(other).sliced(at, piece.length);
        // A piece viewing the very characters of other at this place needs no comparison.
        if (mine.data() != theirs.data() && mine != theirs) return false;
        at += piece.length;
    }
    return true;
}

// Copy-on-write: a Data shared with other copies is copied before a change, so they keep their
// pieces.
void EditableText::detach() {
    if (!data_)
        data_ = std::make_shared<Data>();
    else if (data_.use_count() > 1)
        data_ = std::make_shared<Data>(*data_);
}

// Example: one piece {0, 10} and i = 4 give {0, 4} and {4, 6}, ends becomes [4, 10], and 1 is
// returned.
size_t EditableText::splitAt(qsizetype i) {
    auto& pieces = data_->pieces;
    if (i >= data_->size) return pieces.size();
    qsizetype start = 0;
    const size_t k = pieceAt(i, &start);
    if (start == i) return k;
    const Piece piece = pieces[k];
    const qsizetype head = i - start;
    pieces[k].length = head;
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                  {piece.start + head, piece.length - head, piece.added});
    data_->ends.insert(data_->ends.begin() + static_cast<std::ptrdiff_t>(k), i);
    return k + 1;
}

// Entries of ends before `from` are taken as still right; only the rest and size are rebuilt.
void EditableText::recount(size_t from) {
    auto& pieces = data_->pieces;
    auto& ends = data_->ends;
    ends.resize(pieces.size());
    qsizetype end = from > 0 ? ends[from - 1] : 0;
    for (size_t k = from; k < pieces.size(); ++k) {
        end += pieces[k].length;
        ends[k] = end;
    }
    data_->size = end;
}

void EditableText::replace(qsizetype from, qsizetype removed, QStringView added) {
    from = std::clamp<qsizetype>(from, 0, size());
    removed = std::clamp<qsizetype>(removed, 0, size() - from);
    if (removed == 0 && added.isEmpty()) return;
    detach();
    auto& pieces = data_->pieces;
    const size_t first = splitAt(from);
    // Runs after the first split, so its index already counts the piece that split may have
    // inserted; the pieces between the two indices are exactly the removed range.
    const size_t last = splitAt(from + removed);
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(first),
                 pieces.begin() + static_cast<std::ptrdiff_t>(last));
    size_t changed = first;
    if (!added.isEmpty()) {
        QString& more = data_->added;
        Piece* before = first > 0 ? &pieces[first - 1] : nullptr;
        // Only a piece ending at the current end of `added` can grow, since the new characters
        // land right after it there.
        if (before && before->added && before->start + before->length == more.size()) {
            // Typing on: the piece before grows.
            before->length += added.size();
            changed = first - 1;
        } else {
            pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(first),
                          {more.size(), added.size(), true});
        }
        more += added;
    } else if (first > 0 && first < pieces.size()) {
        // Two pieces that met again in one string (a deletion undone by retyping, say) become one.
        Piece& before = pieces[first - 1];
        const Piece& after = pieces[first];
        if (before.added == after.added && before.start + before.length == after.start) {
            before.length += after.length;
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(first));
            changed = first - 1;
        }
    }
    // Pieces before `changed` kept their ends, so the rebuild starts there.
    recount(changed);
    // Deleting everything returns the text to the no-Data state of an empty one.
    if (pieces.empty()) data_ = nullptr;
}
