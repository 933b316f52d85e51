// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <vector>

// Where each position of the text box's document lies in the stored text. The document shows the
// stored text one character for one, except at two kinds of places: a CR LF pair, which the
// document shows as one line break, and a cut of an over-long line, a line break only the display
// has. Only those places are kept, each with the offset (stored minus display position) that
// holds after it; between them the two run in step. Every display position is a boundary between
// whole stored characters or pairs, so it has exactly one stored position.
//
// Edits come in runs at one place, so the places are kept in a gap buffer: those before the last
// edit counted from the start, those after it counted from the end, which an edit leaves as they
// are. An edit costs the places it removes and adds, plus those the gap moves over when the next
// edit is elsewhere; a typed key costs the same in any size of text.
class DisplayMap {
public:
    // How many stored characters the one display character of a place stands for.
    enum class Kind : qint8 { Cut = 0, CrLf = 2 };
    struct Place {
        qsizetype display; // from the start of its piece
        Kind kind;
    };
    // A run of text as the document shows it, and where it differs from the stored text.
    struct Piece {
        qsizetype displaySize = 0;
        qsizetype storedSize = 0;
        QList<Place> places;
    };

    // How the document shows stored text that it is given as it is: each CR LF pair becomes one
    // line break; every other character, line breaks included, stays one character.
    static Piece plain(QStringView stored);
    // The text as the document shows it when given stored: pairs and line breaks become paragraph
    // separators, the form the document reads back.
    static QString shown(QStringView stored);
    // Whether the document makes a paragraph break of a stored character.
    static bool breaksBlock(QChar c);

    void clear();
    // Adds a piece at the end (a text going in a piece at a time).
    void append(const Piece& piece);
    // Replaces displayRemoved characters from display position `display` with `added`.
    void replace(qsizetype display, qsizetype displayRemoved, const Piece& added);

    qsizetype displaySize() const { return display_; }
    qsizetype storedSize() const { return stored_; }
    // The stored position of a display position.
    qsizetype storedAt(qsizetype display) const;
    // The display position of a stored position; one inside a CR LF pair gives the pair's start,
    // one at a cut the position before it.
    qsizetype displayAt(qsizetype stored) const;
    // The start and the end of the pair a stored position lies inside; the position itself when
    // it lies inside none.
    qsizetype unitStart(qsizetype stored) const;
    qsizetype unitEnd(qsizetype stored) const;

private:
    // A place: its display position and the offset after it, from the start before the gap; from
    // the end after it (display size minus position, final offset minus offset).
    struct Entry {
        qsizetype display;
        qsizetype offset;
    };
    qsizetype count() const { return static_cast<qsizetype>(before_.size() + after_.size()); }
    Entry at(qsizetype i) const; // the i-th place, counted from the start
    qsizetype offsetBefore(qsizetype i) const { return i > 0 ? at(i - 1).offset : 0; }
    qsizetype storedStart(qsizetype i) const { return at(i).display + offsetBefore(i); }
    qsizetype placesBefore(qsizetype display) const;      // places whose display position is below
    qsizetype placesStoredBefore(qsizetype stored) const; // places that start below stored
    void moveGap(qsizetype display);

    std::vector<Entry> before_;
    std::vector<Entry> after_; // nearest to the gap last
    qsizetype display_ = 0;
    qsizetype stored_ = 0;
};
