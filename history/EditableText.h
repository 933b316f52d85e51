// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

// A text that takes a change at any place for a cost that does not grow with its size: a piece
// table. The text starts as one string taken as it is (shared, not copied); what changes add is
// appended to a second string, and the text is the list of pieces of the two in order. A change
// splits at most two pieces and costs the pieces it touches plus a pass over the list, which stays
// short (typing on at one place grows one piece). A change inside one large QString instead moves
// everything after it: up to 100 MB for a key typed at the start of a 50 MB text.
//
// Copies share the pieces until one of them changes (that one then copies the list and the
// appended string, never the text itself). Reading the whole text as one string puts it together
// once; the pieces become that one string, for every copy that shares them.
class EditableText {
public:
    EditableText() = default;
    explicit EditableText(const QString& text);

    qsizetype size() const { return data_ ? data_->size : 0; }
    bool isEmpty() const { return size() == 0; }
    QChar at(qsizetype i) const;
    QString mid(qsizetype from, qsizetype length) const;
    // The whole text as one string.
    QString toString() const;
    bool equals(const QString& other) const;

    // Replaces `removed` characters at `from` with `added` (positions are clamped to the text).
    void replace(qsizetype from, qsizetype removed, QStringView added);

    // How many pieces the text is in (tests, benchmarks).
    qsizetype pieceCount() const { return data_ ? static_cast<qsizetype>(data_->pieces.size()) : 0; }

private:
    struct Piece {
        qsizetype start; // in its string
        qsizetype length;
        bool added; // from the appended string, else from the first one
    };
    struct Data {
        QString base;
        QString added;
        std::vector<Piece> pieces;
        std::vector<qsizetype> ends; // where each piece ends in the text
        qsizetype size = 0;
    };

    QStringView view(const Piece& piece) const;
    // The piece that holds position i (i < size), and where it starts.
    size_t pieceAt(qsizetype i, qsizetype* start) const;
    // Makes a piece boundary at position i (0 <= i <= size); returns the index of the piece
    // starting there (pieces.size() at the end).
    size_t splitAt(qsizetype i);
    void recount(size_t from);
    void detach();

    // Shared between copies. Reading the whole text puts it into one piece for all of them (the
    // text stays the same), so copies are for one thread.
    std::shared_ptr<Data> data_;
};
