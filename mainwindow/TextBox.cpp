// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/TextBox.h"
#include "dialogs/TextLook.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace {

// What the whole text needs shown: whether a line is too long to lay out (then every line is shown
// cut into display lines), and whether it has so many line breaks, cuts included, that they are
// grouped into blocks.
struct TextShape {
    bool cut = false;
    bool grouped = false;
};

TextShape shapeOf(const QString& text) {
    TextShape shape;
    qsizetype feeds = 0;
    qsizetype cuts = 0;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = text.size();
        const qsizetype length = end - start;
        if (length > TextBox::kLongLine) shape.cut = true;
        if (length > TextBox::kDisplayLine) cuts += (length - 1) / TextBox::kDisplayLine;
        if (end < text.size()) ++feeds;
        start = end + 1;
    }
    qsizetype breaks = feeds + (shape.cut ? cuts : 0);
    if (breaks < TextBox::kGroupLinesFrom) breaks += text.count(QLatin1Char('\r'));
    shape.grouped = breaks >= TextBox::kGroupLinesFrom;
    return shape;
}

// Where the piece starting at from ends: after a line end near kPiece characters on, so that a
// CR LF pair never falls apart (the box would take the halves as two line ends). Within a line
// longer than that (shown cut) a piece is two display lines, which the box lays out as long as
// the many short lines of an ordinary piece; it never ends inside a surrogate pair.
qsizetype pieceEnd(const QString& text, qsizetype from) {
    if (text.size() - from <= TextBox::kPiece) return text.size();
    // Searched only that far: a text of one giant line is not scanned again for every piece.
    const qsizetype near = from + TextBox::kPiece;
    const qsizetype nl = QStringView(text)
                             .sliced(near, std::min(TextBox::kPiece, text.size() - near))
                             .indexOf(QLatin1Char('\n'));
    if (nl >= 0) return near + nl + 1;
    qsizetype end = std::min(from + 2 * TextBox::kDisplayLine, text.size());
    if (end < text.size() && (text.at(end).isLowSurrogate() || text.at(end) == QLatin1Char('\n'))) ++end;
    return end;
}

} // namespace

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
    pieces_.setSingleShot(true);
    pieces_.setInterval(0);
    connect(&pieces_, &QTimer::timeout, this, &TextBox::loadPiece);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (byCode_ > 0) return;
        edited_ = true;
        emit userEdited();
    });
    // Dragging or clicking the scroll bar is turning to the text too.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { loadRest(); });
    keepTabStops(*this);
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    loadRest();
    // Tab moves the focus on along the window's tab order, so Ctrl+Tab is the key that types a tab.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier && !isReadOnly()) {
        insertPlainText(QStringLiteral("\t"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextBox::focusInEvent(QFocusEvent* event) {
    loadRest();
    QPlainTextEdit::focusInEvent(event);
}

void TextBox::mousePressEvent(QMouseEvent* event) {
    loadRest();
    QPlainTextEdit::mousePressEvent(event);
}

void TextBox::wheelEvent(QWheelEvent* event) {
    loadRest();
    QPlainTextEdit::wheelEvent(event);
}

void TextBox::setText(const QString& text) {
    const bool same =
        text.size() == shown_.size() && (text.constData() == shown_.constData() || text == shown_);
    if (!edited_ && same) return;
    pieces_.stop();
    shown_ = text;
    edited_ = false;
    const TextShape shape = shapeOf(text);
    cut_ = shape.cut;
    grouped_ = shape.grouped;
    ++byCode_;
    if (text.size() > kLargeText) {
        setReadOnly(true);
        document()->setUndoRedoEnabled(false); // the pieces must not be undoable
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
}

QString TextBox::wholeDisplay() {
    restartPieces();
    if (!cut_ && !grouped_) {
        from_ = shown_.size();
        return shown_; // shown as it is: no copy
    }
    QString all;
    while (loading())
        all += nextPiece();
    return all;
}

QString TextBox::nextPiece() {
    const qsizetype end = pieceEnd(shown_, from_);
    const QStringView source = QStringView(shown_).sliced(from_, end - from_);
    from_ = end;
    if (!cut_ && !grouped_) return source.toString();
    // Every line break the document would make (CR LF, CR, LF) and every cut becomes one
    // character: a line feed, or when grouped a line separator inside a group.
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
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < source.size() && source[i + 1] == QLatin1Char('\n')) ++i;
            lineBreak();
            continue;
        }
        if (cut_ && column_ >= kDisplayLine && !c.isLowSurrogate()) lineBreak();
        out += c;
        ++column_;
    }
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
    if (cut_ && loading()) {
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
    document()->setUndoRedoEnabled(true);
    setReadOnly(cut_);
}

QString TextBox::text() const {
    return edited_ ? shownText() : shown_;
}

QString TextBox::shownText() const {
    // QTextDocument::toPlainText would also turn no-break spaces into plain spaces.
    QString raw = document()->toRawText();
    for (QChar& c : raw)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
    return raw;
}

void TextBox::removeEach(const QList<qsizetype>& starts, qsizetype length) {
    if (starts.isEmpty()) return;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // From the last one back, so the positions of the others stay valid.
    for (auto at = starts.crbegin(); at != starts.crend(); ++at) {
        cursor.setPosition(static_cast<int>(*at));
        cursor.setPosition(static_cast<int>(*at + length), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
}
