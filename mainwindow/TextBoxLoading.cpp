// SPDX-License-Identifier: GPL-3.0-or-later
// The text box: putting a text in, a piece at a time when it is large.
#include "mainwindow/TextBox.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextCursor>

void TextBox::setText(const QString& text) {
    pasted_.reset();
    edits_.clear();
    if (text.size() == display_.stored().size() && display_.stored().equals(text)) return;
    pieces_.stop();
    display_.reset(text);
    ++byCode_;
    if (display_.large()) {
        setReadOnly(true);
        setPlainText(display_.nextPiece());
    } else {
        setPlainText(display_.wholeDisplay());
    }
    --byCode_;
    if (!loading()) loaded();
}

void TextBox::loadRest() {
    if (loading() && !pieces_.isActive()) pieces_.start();
}

void TextBox::loadPiece() {
    // Appending makes the box lay out what it appends: cheap for ordinary lines, but display
    // lines of a cut text are each as long as a box takes, and all of them going in at once
    // costs a fraction of that.
    if (display_.cut()) {
        finishLoading();
        return;
    }
    // Pieces until a short turn is used up: the event loop runs between turns.
    QElapsedTimer turn;
    turn.start();
    while (loading() && turn.elapsed() < kTurnMs)
        appendPiece();
    if (loading())
        pieces_.start();
    else
        loaded();
}

void TextBox::finishLoading() {
    if (!loading()) return;
    if (display_.cut()) {
        // The whole text anew, in one go; where the user had scrolled to stays in view.
        const int top = verticalScrollBar()->value();
        ++byCode_;
        setPlainText(display_.wholeDisplay());
        --byCode_;
        verticalScrollBar()->setValue(top);
    }
    while (loading())
        appendPiece();
    loaded();
}

void TextBox::appendPiece() {
    ++byCode_;
    QTextCursor at(document());
    at.movePosition(QTextCursor::End);
    at.insertText(display_.nextPiece());
    --byCode_;
}

void TextBox::loaded() {
    pieces_.stop();
    setReadOnly(display_.cut());
}
