#include "mainwindow/TextBox.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace {

// Every line break the document would make (CR LF, CR, LF) becomes one character: a line
// feed at the end of each group, a line separator inside it.
QString groupLines(const QString& text) {
    QString out(text.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    const QChar* src = text.constData();
    const QChar* const end = src + text.size();
    int inGroup = 0;
    while (src != end) {
        const QChar c = *src++;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && src != end && *src == QLatin1Char('\n')) ++src;
            if (++inGroup == TextBox::kLinesPerBlock) {
                inGroup = 0;
                *dst++ = QLatin1Char('\n');
            } else {
                *dst++ = QChar::LineSeparator;
            }
        } else {
            *dst++ = c;
        }
    }
    out.truncate(dst - out.constData());
    return out;
}

// Cuts every line longer than TextBox::kLongLine into display lines; null when none is.
QString withDisplayCuts(const QString& text) {
    bool longLine = false;
    for (qsizetype start = 0; start < text.size() && !longLine;) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = text.size();
        longLine = end - start > TextBox::kLongLine;
        start = end + 1;
    }
    if (!longLine) return {};
    QString out;
    out.reserve(text.size() + text.size() / TextBox::kDisplayLine + 1);
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = text.size();
        for (qsizetype from = start; from < end;) {
            qsizetype to = std::min(from + TextBox::kDisplayLine, end);
            if (to < end && text.at(to).isLowSurrogate()) ++to; // never between a surrogate pair
            if (from > start) out += QLatin1Char('\n');
            out += QStringView(text).sliced(from, to - from);
            from = to;
        }
        if (end < text.size()) out += QLatin1Char('\n');
        start = end + 1;
    }
    return out;
}

// Where the piece starting at from ends: after a line end near kPiece characters on, so that a
// CR LF pair never falls apart (the box would take the halves as two line ends).
qsizetype pieceEnd(const QString& text, qsizetype from) {
    if (text.size() - from <= TextBox::kPiece) return text.size();
    const qsizetype nl = text.indexOf(QLatin1Char('\n'), from + TextBox::kPiece);
    return nl < 0 ? text.size() : nl + 1;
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
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    // Tab moves the focus on along the window's tab order, so Ctrl+Tab is the key that types a tab.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier && !isReadOnly()) {
        insertPlainText(QStringLiteral("\t"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextBox::setText(const QString& text) {
    if (!edited_ && text == shown_) return;
    pieces_.stop();
    shown_ = text;
    edited_ = false;
    const QString cut = withDisplayCuts(text);
    longLine_ = !cut.isNull();
    display_ = longLine_ ? cut : text;
    if (display_.count(QLatin1Char('\n')) + display_.count(QLatin1Char('\r')) >= kGroupLinesFrom)
        display_ = groupLines(display_);
    // The cost of putting text in grows with its number of blocks: few blocks go in at once.
    loaded_ = display_.count(QLatin1Char('\n')) > kManyLines ? pieceEnd(display_, 0) : display_.size();
    ++byCode_;
    if (loading()) {
        setReadOnly(true);
        document()->setUndoRedoEnabled(false); // the pieces must not be undoable
    }
    setPlainText(loaded_ == display_.size() ? display_ : display_.left(loaded_));
    --byCode_;
    if (loading())
        pieces_.start();
    else
        loaded();
}

void TextBox::loadPiece() {
    // Pieces until a short turn is used up: the event loop runs between turns.
    QElapsedTimer turn;
    turn.start();
    while (loading() && turn.elapsed() < kTurnMs)
        appendUpTo(pieceEnd(display_, loaded_));
    if (loading())
        pieces_.start();
    else
        loaded();
}

void TextBox::finishLoading() {
    if (loading()) appendUpTo(display_.size());
    loaded();
}

void TextBox::appendUpTo(qsizetype end) {
    ++byCode_;
    QTextCursor at(document());
    at.movePosition(QTextCursor::End);
    at.insertText(display_.mid(loaded_, end - loaded_));
    --byCode_;
    loaded_ = end;
}

void TextBox::loaded() {
    pieces_.stop();
    document()->setUndoRedoEnabled(true);
    setReadOnly(longLine_);
    display_.clear(); // the box holds it now
    loaded_ = 0;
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
