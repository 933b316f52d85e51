// SPDX-License-Identifier: GPL-3.0-or-later
// The text box: how the user's changes reach the stored text, and the input that makes them.
#include "mainwindow/TextBox.h"
#include "dialogs/TextLook.h"
#include "mainwindow/OwnBackground.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <memory>

namespace {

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
    if (!display_.fits(position, removed, added, document()->characterCount() - 1)) {
        // Never seen: a report that does not fit the text. Take the document as it is, unless it
        // does not hold the whole text yet (read-only then, so the user changed nothing).
        if (loading()) return;
        emit userEditing();
        takeDocument();
        emit userEdited();
        return;
    }
    const auto change = display_.userChange(position, removed, documentText(position, added), &pasted_);
    if (!change) return;
    edits_.record(change->edit, source_);
    emit userEditing();
    display_.make(*change);
    emit userEdited();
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
    display_.resetFromDisplay(document()->toRawText());
    edits_.clear();
}

// Makes stored edits, one after the other, in the text and the document, as one change of the
// user's.
void TextBox::applyEdits(const QList<TextEdit>& edits) {
    if (edits.isEmpty()) return;
    emit userEditing();
    QTextCursor cursor(document());
    ++byCode_;
    cursor.beginEditBlock();
    const qsizetype caret = display_.apply(edits, [&cursor](const DisplayedText::Shown& shown) {
        cursor.setPosition(static_cast<int>(shown.first));
        cursor.setPosition(static_cast<int>(shown.last), QTextCursor::KeepAnchor);
        if (shown.content.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(shown.content);
    });
    cursor.endEditBlock();
    --byCode_;
    QTextCursor at = textCursor();
    at.setPosition(static_cast<int>(caret));
    setTextCursor(at);
    ensureCursorVisible();
    emit userEdited();
}

void TextBox::removeEach(const QList<qsizetype>& starts, qsizetype length) {
    if (starts.isEmpty() || isReadOnly()) return;
    // From the last one back, so the positions of the others stay valid.
    QList<TextEdit> step;
    step.reserve(starts.size());
    for (auto at = starts.crbegin(); at != starts.crend(); ++at)
        step.append({*at, display_.stored().mid(*at, length), QString()});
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
    const qsizetype from = display_.map().storedAt(first);
    const qsizetype to = display_.map().storedAt(position);
    const QString moved = display_.storedBetween(first, last);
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

bool TextBox::event(QEvent* event) {
    const bool handled = QPlainTextEdit::event(event);
    OwnBackground::follow(*this, *event);
    return handled;
}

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
    auto* copied = new QMimeData;
    copied->setText(display_.storedBetween(selection.selectionStart(), selection.selectionEnd()));
    return copied;
}
