// SPDX-License-Identifier: GPL-3.0-or-later
// The text box: how the user's changes reach the stored text, and the input that makes them.
#include "mainwindow/TextBox.h"
#include "dialogs/TextLook.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <memory>

namespace {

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

// Whether a key changes the text (or may: anything that types a character or a control code),
// rather than only moving the caret or the view.
bool changesText(const QKeyEvent* event) {
    if (!event->text().isEmpty()) return true;
    for (QKeySequence::StandardKey key :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::Delete, QKeySequence::Backspace, QKeySequence::DeleteStartOfWord,
          QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine,
          QKeySequence::InsertParagraphSeparator, QKeySequence::InsertLineSeparator})
        if (event->matches(key)) return true;
    return false;
}

EditHistory::Source sourceOf(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return EditHistory::Source::Deleting;
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier))
        return EditHistory::Source::Typing;
    return EditHistory::Source::Other;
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

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
    // Undo works on the stored text (EditHistory): the document's would bring back only what it
    // shows, and keep a second copy of every piece of a large text that goes in.
    document()->setUndoRedoEnabled(false);
    pieces_.setSingleShot(true);
    pieces_.setInterval(0);
    connect(&pieces_, &QTimer::timeout, this, &TextBox::loadPiece);
    connect(document(), &QTextDocument::contentsChange, this, &TextBox::contentsChanged);
    // Dragging or clicking the scroll bar is turning to the text too.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { loadRest(); });
    keepTabStops(*this);
}

// --- The user's changes -------------------------------------------------------------------------

void TextBox::contentsChanged(int position, int removed, int added) {
    if (byCode_ > 0) return;
    const qsizetype size = document()->characterCount() - 1;
    if (position < 0 || removed < 0 || added < 0 || position + removed > map_.displaySize() ||
        position + added > size || size - added != map_.displaySize() - removed) {
        // Never seen: a report that does not fit the text. Take the document as it is, unless it
        // does not hold the whole text yet (read-only then, so the user changed nothing).
        if (loading()) return;
        emit userEditing();
        takeDocument();
        emit userEdited();
        return;
    }
    QString now = documentText(position, added);
    qsizetype from = position;
    qsizetype to = position + removed;
    QString stored;
    DisplayMap::Piece piece;
    if (pasted_ && DisplayMap::shown(*pasted_) == now) {
        stored = *pasted_;
        piece = DisplayMap::plain(stored);
        pasted_.reset();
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
        if (from == to && first == last) return;
        stored = typedText(now.mid(first, last - first));
        piece = {stored.size(), stored.size(), {}};
    }
    const qsizetype at = map_.storedAt(from);
    const TextEdit edit{at, shown_.mid(at, map_.storedAt(to) - at), stored};
    edits_.record(edit, source_);
    emit userEditing();
    shown_.replace(edit.at, edit.removed.size(), edit.added);
    from_ += edit.added.size() - edit.removed.size(); // the edit lies in what is in
    map_.replace(from, to - from, piece);
    emit userEdited();
}

QChar TextBox::shownAt(qsizetype display) const {
    const qsizetype at = map_.storedAt(display);
    if (map_.storedAt(display + 1) - at != 1) return QChar::ParagraphSeparator; // a pair or a cut
    return DisplayMap::breaksBlock(shown_[at]) ? QChar(QChar::ParagraphSeparator) : shown_[at];
}

QString TextBox::documentText(qsizetype from, qsizetype length) const {
    if (length == 0) return {};
    if (length == 1) return QString(document()->characterAt(static_cast<int>(from)));
    QTextCursor range(document());
    range.setPosition(static_cast<int>(from));
    range.setPosition(static_cast<int>(from + length), QTextCursor::KeepAnchor);
    return range.selectedText();
}

void TextBox::takeDocument() {
    QString raw = document()->toRawText();
    shown_ = typedText(std::move(raw));
    from_ = shown_.size();
    map_.clear();
    map_.append({shown_.size(), shown_.size(), {}});
    edits_.clear();
}

// Makes stored edits, one after the other, in the text and the document, as one change of the
// user's. Edits that run through the text one way without line ends (a signature removed, and that
// taken back) are made in the stored text in one pass, so many of them cost one copy of it.
void TextBox::applyEdits(const QList<TextEdit>& edits) {
    if (edits.isEmpty()) return;
    bool back = false;
    const QList<qsizetype> starts =
        edits.size() > 1 && !hasLineEnds(edits) ? startsBefore(edits, &back) : QList<qsizetype>();
    emit userEditing();
    for (const TextEdit& e : edits)
        from_ += e.added.size() - e.removed.size(); // the edits lie in what is in
    QTextCursor cursor(document());
    qsizetype caret = 0;
    ++byCode_;
    cursor.beginEditBlock();
    for (const TextEdit& e : edits) {
        caret = showEdit(cursor, e);
        if (starts.isEmpty()) shown_.replace(e.at, e.removed.size(), e.added);
    }
    cursor.endEditBlock();
    --byCode_;
    if (!starts.isEmpty()) {
        // In the order of the text: made from the end back, the one made later comes first.
        qsizetype size = shown_.size();
        for (const TextEdit& e : edits)
            size += e.added.size() - e.removed.size();
        QString result;
        result.reserve(size);
        qsizetype from = 0;
        for (qsizetype n = 0; n < edits.size(); ++n) {
            const qsizetype i = back ? edits.size() - 1 - n : n;
            result += QStringView(shown_).mid(from, starts[i] - from);
            result += edits[i].added;
            from = starts[i] + edits[i].removed.size();
        }
        result += QStringView(shown_).mid(from);
        shown_ = std::move(result);
    }
    QTextCursor at = textCursor();
    at.setPosition(static_cast<int>(caret));
    setTextCursor(at);
    ensureCursorVisible();
    emit userEdited();
}

// Shows one stored edit in the document and the map. An edit that starts or ends inside a CR LF
// pair (one line break on show) replaces the whole break with what is left of the pair.
qsizetype TextBox::showEdit(QTextCursor& cursor, const TextEdit& edit) {
    const qsizetype end = edit.at + edit.removed.size();
    const qsizetype from = map_.unitStart(edit.at);
    const qsizetype to = map_.unitEnd(end);
    QString content = edit.added;
    if (from < edit.at || to > end)
        content = shown_.mid(from, edit.at - from) + edit.added + shown_.mid(end, to - end);
    const qsizetype first = map_.displayAt(from);
    const qsizetype last = map_.displayAt(to);
    cursor.setPosition(static_cast<int>(first));
    cursor.setPosition(static_cast<int>(last), QTextCursor::KeepAnchor);
    if (content.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(content);
    const DisplayMap::Piece piece = DisplayMap::plain(content);
    map_.replace(first, last - first, piece);
    return first + piece.displaySize;
}

void TextBox::removeEach(const QList<qsizetype>& starts, qsizetype length) {
    if (starts.isEmpty() || isReadOnly()) return;
    // From the last one back, so the positions of the others stay valid.
    QList<TextEdit> step;
    step.reserve(starts.size());
    for (auto at = starts.crbegin(); at != starts.crend(); ++at)
        step.append({*at, shown_.mid(*at, length), QString()});
    edits_.openStep();
    for (const TextEdit& e : step)
        edits_.record(e, EditHistory::Source::Other);
    edits_.closeStep();
    applyEdits(step);
}

void TextBox::moveSelection(int position) {
    const QTextCursor selection = textCursor();
    if (isReadOnly() || !selection.hasSelection()) return;
    const qsizetype first = selection.selectionStart();
    const qsizetype last = selection.selectionEnd();
    if (position >= first && position <= last) return;
    const qsizetype from = map_.storedAt(first);
    const qsizetype to = map_.storedAt(position);
    const QString moved = shown_.mid(from, map_.storedAt(last) - from);
    // Each edit leaves the position of the other as it was.
    const QList<TextEdit> step = position > last ? QList<TextEdit>{{to, {}, moved}, {from, moved, {}}}
                                                 : QList<TextEdit>{{from, moved, {}}, {to, {}, moved}};
    edits_.openStep();
    for (const TextEdit& e : step)
        edits_.record(e, EditHistory::Source::Other);
    edits_.closeStep();
    applyEdits(step);
}

void TextBox::undo() {
    if (!isReadOnly()) applyEdits(edits_.undo());
}

void TextBox::redo() {
    if (!isReadOnly()) applyEdits(edits_.redo());
}

// --- Input --------------------------------------------------------------------------------------

void TextBox::keyPressEvent(QKeyEvent* event) {
    if (changesText(event))
        finishLoading();
    else
        loadRest();
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        if (event->matches(QKeySequence::Undo))
            undo();
        else
            redo();
        event->accept();
        return;
    }
    // Tab moves the focus on along the window's tab order, so Ctrl+Tab is the key that types a tab.
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier && !isReadOnly()) {
        source_ = EditHistory::Source::Typing;
        insertPlainText(QStringLiteral("\t"));
        source_ = EditHistory::Source::Other;
        event->accept();
        return;
    }
    source_ = sourceOf(event);
    QPlainTextEdit::keyPressEvent(event);
    source_ = EditHistory::Source::Other;
    pasted_.reset();
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) finishLoading();
    QPlainTextEdit::inputMethodEvent(event);
}

void TextBox::focusInEvent(QFocusEvent* event) {
    loadRest();
    QPlainTextEdit::focusInEvent(event);
}

void TextBox::mousePressEvent(QMouseEvent* event) {
    // The middle button pastes the selection (X11).
    if (event->button() == Qt::MiddleButton)
        finishLoading();
    else
        loadRest();
    QPlainTextEdit::mousePressEvent(event);
}

void TextBox::wheelEvent(QWheelEvent* event) {
    loadRest();
    QPlainTextEdit::wheelEvent(event);
}

void TextBox::contextMenuEvent(QContextMenuEvent* event) {
    finishLoading(); // its paste must find the box editable
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    for (QAction* action : menu->actions()) {
        const bool undoing = action->objectName() == QLatin1String("edit-undo");
        if (!undoing && action->objectName() != QLatin1String("edit-redo")) continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        action->setEnabled(!isReadOnly() && (undoing ? canUndo() : canRedo()));
        connect(action, &QAction::triggered, this, undoing ? &TextBox::undo : &TextBox::redo);
    }
    menu->exec(event->globalPos());
    pasted_.reset();
}

void TextBox::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText()) finishLoading(); // a drop must find the box editable
    QPlainTextEdit::dragEnterEvent(event);
}

void TextBox::dropEvent(QDropEvent* event) {
    // A drag within the box moves the text: made here as two stored edits, one undo step (the
    // document would report removal and insertion as one change spanning all between).
    if (event->source() == viewport() && event->dropAction() == Qt::MoveAction && !isReadOnly()) {
        moveSelection(cursorForPosition(event->position().toPoint()).position());
        event->setDropAction(Qt::MoveAction);
        event->accept();
        QDragLeaveEvent leave; // ends the drop caret
        QPlainTextEdit::dragLeaveEvent(&leave);
        return;
    }
    QPlainTextEdit::dropEvent(event);
    pasted_.reset();
}

void TextBox::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) return;
    // Stored as it came; the document reports the change when its edit ends (for a drop, after
    // this returns).
    pasted_ = source->text();
    QTextCursor cursor = textCursor();
    cursor.insertText(*pasted_);
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* TextBox::createMimeDataFromSelection() const {
    const QTextCursor selection = textCursor();
    const qsizetype from = map_.storedAt(selection.selectionStart());
    auto* copied = new QMimeData;
    copied->setText(shown_.mid(from, map_.storedAt(selection.selectionEnd()) - from));
    return copied;
}
