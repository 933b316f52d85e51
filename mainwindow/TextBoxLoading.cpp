// SPDX-License-Identifier: GPL-3.0-or-later
// The text box: putting a text in, a piece at a time when it is large, with its display form.
#include "mainwindow/TextBox.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextCursor>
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
        if (length > TextBox::kLongLine) shape.cut = true;
        if (length > TextBox::kDisplayLine) cuts += (length - 1) / TextBox::kDisplayLine;
    };
    for (qsizetype i = 0; i < size; ++i) {
        if (!breaksLine(chars[i])) continue;
        lineEnds(i);
        ++breaks;
        if (chars[i] == u'\r' && i + 1 < size && chars[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    lineEnds(size);
    shape.grouped = breaks + (shape.cut ? cuts : 0) >= TextBox::kGroupLinesFrom;
    return shape;
}

// Where the piece starting at from ends: after a line end near kPiece characters on, never between
// the two characters of a CR LF pair. Within a line longer than that (shown cut) a piece is two
// display lines, which the box lays out as long as the many short lines of an ordinary piece; it
// never ends inside a surrogate pair.
qsizetype pieceEnd(const QString& text, qsizetype from) {
    if (text.size() - from <= TextBox::kPiece) return text.size();
    // Searched only that far: a text of one giant line is not scanned again for every piece.
    const qsizetype near = from + TextBox::kPiece;
    const qsizetype limit = std::min(near + TextBox::kPiece, text.size());
    for (qsizetype i = near; i < limit; ++i)
        if (breaksLine(text[i].unicode())) return pairAt(text, i) ? i + 2 : i + 1;
    qsizetype end = std::min(from + 2 * TextBox::kDisplayLine, text.size());
    if (end < text.size() && (text.at(end).isLowSurrogate() || pairAt(text, end - 1))) ++end;
    return end;
}

} // namespace

void TextBox::setText(const QString& text) {
    pasted_.reset();
    edits_.clear();
    if (text.size() == shown_.size() && shown_.equals(text)) return;
    pieces_.stop();
    shown_ = EditableText(text);
    const TextShape shape = shapeOf(text);
    cut_ = shape.cut;
    grouped_ = shape.grouped;
    ++byCode_;
    if (text.size() > kLargeText) {
        setReadOnly(true);
        restartPieces();
        setPlainText(nextPiece());
    } else {
        setPlainText(wholeDisplay());
    }
    --byCode_;
    if (!loading()) loaded();
}

void TextBox::restartPieces() {
    from_ = 0;
    column_ = 0;
    inGroup_ = 0;
    map_.clear();
}

QString TextBox::wholeDisplay() {
    restartPieces();
    if (!cut_ && !grouped_) {
        from_ = shown_.size();
        const QString whole = shown_.toString();
        map_.append(DisplayMap::plain(whole));
        return whole; // shown as it is: no copy
    }
    QString all;
    while (loading())
        all += nextPiece();
    return all;
}

QString TextBox::nextPiece() {
    // Nothing changes the text while it goes in, so it is one string and this costs no copy.
    const QString whole = shown_.toString();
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

void TextBox::loadRest() {
    if (loading() && !pieces_.isActive()) pieces_.start();
}

void TextBox::loadPiece() {
    // Appending makes the box lay out what it appends: cheap for ordinary lines, but display
    // lines of a cut text are each as long as a box takes, and all of them going in at once
    // costs a fraction of that.
    if (cut_) {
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
    if (cut_) {
        // The whole text anew, in one go; where the user had scrolled to stays in view.
        const int top = verticalScrollBar()->value();
        ++byCode_;
        setPlainText(wholeDisplay());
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
    at.insertText(nextPiece());
    --byCode_;
}

void TextBox::loaded() {
    pieces_.stop();
    setReadOnly(cut_);
}
