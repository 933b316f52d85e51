// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/EditableText.h"
#include "mainwindow/DisplayMap.h"
#include "mainwindow/EditHistory.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The stored text of the text box and what the box shows of it, knowing no widget. The document
// turns CR LF pairs, lone CRs and the other line-break characters into breaks of its own; for
// speed, many lines are grouped into blocks and over-long lines are cut into display lines. This
// class makes the display form of the stored text, a piece at a time for a large text, keeps the
// map between the two (DisplayMap), and turns a change of the display into a change at its place
// in the stored text and back, so every character the user did not touch stays as it was.
//
// At the places where the display differs: the one line break shown for a CR LF pair stands for
// the whole pair (deleting it deletes both; nothing can be typed between them); a line break typed
// is stored as a line feed, and one typed over a line break keeps the stored one; a cut of an
// over-long line stands for no stored character. Pasted text is stored as it came, CR LF and all.
class DisplayedText {
public:
    // Lines longer than this are shown cut, in pieces of kDisplayLine (and can then not be edited).
    // Lines end at every break the display makes: LF, CR LF, a lone CR, U+2029, U+FDD0, U+FDD1.
    static constexpr qsizetype kLongLine = 20000;
    static constexpr qsizetype kDisplayLine = 10000;
    // A text document costs a few microseconds per block: from kGroupLinesFrom lines on, runs of
    // kLinesPerBlock lines share one block, separated by line separators.
    static constexpr qsizetype kGroupLinesFrom = 10000;
    static constexpr int kLinesPerBlock = 16;
    // Texts longer than this are shown a piece at a time, pieces of about kPiece characters.
    static constexpr qsizetype kLargeText = 256 * 1024;
    static constexpr qsizetype kPiece = 64 * 1024;

    // A new stored text, none of it shown yet.
    void reset(const QString& stored);
    // Takes what a document holds as the stored text (each of its breaks a line feed), all shown.
    void resetFromDisplay(const QString& display);

    const EditableText& stored() const { return stored_; }
    bool cut() const { return cut_; }
    bool large() const { return stored_.size() > kLargeText; }
    // True while not all of the stored text is shown.
    bool pending() const { return from_ < stored_.size(); }
    // The display form of the next piece, from where the last one ended.
    QString nextPiece();
    // The display form of the whole text, from the start (replacing whatever was shown).
    QString wholeDisplay();

    const DisplayMap& map() const { return map_; }
    // The stored characters shown between two display positions.
    QString storedBetween(qsizetype displayFrom, qsizetype displayTo) const;
    // What the display showed at a position (a line break as U+2029), before a change.
    QChar shownAt(qsizetype display) const;

    // Whether a change the document reported fits what is shown: `removed` display characters at
    // `position` gave way to `added`, the document now holding documentSize characters.
    bool fits(qsizetype position, qsizetype removed, qsizetype added, qsizetype documentSize) const;
    // Such a change as a change of the stored text: `now` is what the document shows in place of
    // the removed characters, `pasted` the text that was pasted or dropped there, as it came, if
    // any (used up when it is what the document shows). Parts the document reports but still shows
    // alike keep their stored characters. None when nothing changed; make() makes it.
    struct UserChange {
        TextEdit edit;
        qsizetype from = 0; // the display characters it replaces
        qsizetype to = 0;
        DisplayMap::Piece shown; // how the document shows what it adds
    };
    std::optional<UserChange> userChange(qsizetype position, qsizetype removed, const QString& now,
                                         std::optional<QString>* pasted) const;
    void make(const UserChange& change);

    // How one stored change is shown: the display characters [first, last) give way to content.
    // An edit that starts or ends inside a CR LF pair (one line break on show) replaces the whole
    // break with what is left of the pair.
    struct Shown {
        qsizetype first = 0;
        qsizetype last = 0;
        QString content;
    };
    // Makes stored edits, one after the other, in the stored text and the map; showEach makes each
    // display change in the document, in order. Returns the display position after the last one.
    // Edits that run through the text one way without line ends (a signature removed, and that
    // taken back) are made in the stored text in one pass, so many of them cost one copy of it.
    qsizetype apply(const QList<TextEdit>& edits, const std::function<void(const Shown&)>& showEach);

private:
    EditableText stored_;
    DisplayMap map_;       // display positions of as much as is shown
    qsizetype from_ = 0;   // how much of the stored text is shown
    bool cut_ = false;     // long lines shown cut into display lines
    bool grouped_ = false; // line breaks grouped kLinesPerBlock to a block
    int inGroup_ = 0;      // line breaks shown since the last block ended
    qsizetype column_ = 0; // characters shown since the last display line began
};
