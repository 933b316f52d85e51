// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mainwindow/DisplayedText.h"

#include <QList>
#include <QPlainTextEdit>
#include <QTimer>
#include <optional>

// The text box of the text page: the widget input. What it shows of the stored text, and how a
// change on show becomes a change at its place in the stored text, is DisplayedText's. Each change
// the user makes (typing, paste, cut, drop, undo, redo) is made there, so every character the user
// did not touch stays as it was. Only the user's changes are announced, so only they are written
// back into a slot; text that code puts in is no edit. Pasted and dropped text is stored as it
// came, CR LF and all, and a copy or cut from the box gives the stored characters.
//
// Large texts must not freeze the window nor cost what nobody looks at. A large text goes in a
// piece at a time: the first piece at once, the rest only once the user turns to the box (clicks,
// scrolls, gives it the focus) or code needs all of it, then from the event loop a short turn at a
// time. The box is read-only until the last piece is in. A key, paste or drop that would change
// the text puts the rest in at once first, so no edit is lost. A text with a line so long that
// laying it out would take seconds (and a gigabyte) at every key is shown with that line cut into
// display lines and stays read-only.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    static constexpr qsizetype kLongLine = DisplayedText::kLongLine;
    static constexpr qsizetype kDisplayLine = DisplayedText::kDisplayLine;
    static constexpr qsizetype kGroupLinesFrom = DisplayedText::kGroupLinesFrom;
    static constexpr int kLinesPerBlock = DisplayedText::kLinesPerBlock;
    static constexpr qsizetype kLargeText = DisplayedText::kLargeText;
    static constexpr qsizetype kPiece = DisplayedText::kPiece;
    static constexpr int kTurnMs = 30; // pieces put in per turn of the event loop, at most this long

    // Shows text put in by code (no write-back), and forgets the undo steps of the text before.
    // Showing the text already on show costs nothing, so a capture followed by its own selection
    // lays out a large text once.
    void setText(const QString& text);
    // The stored text: what setText put in, with the user's changes made in it. text() reads it
    // into one string (once after each change: a large text costs a copy); stored() is it as kept,
    // shared at no cost, which is how each key writes it back.
    QString text() const { return display_.stored().toString(); }
    const EditableText& stored() const { return display_.stored(); }
    // Removes length characters at each of starts (ascending positions in text(), not overlapping)
    // as one change of the user's: announced as such, and taken back by one undo.
    void removeEach(const QList<qsizetype>& starts, qsizetype length);
    // Moves the selected text to a position of the document, as a drag within the box does.
    void moveSelection(int position);
    // True while a large text is not all in yet.
    bool loading() const { return display_.pending(); }
    // Starts putting the rest of a large text in from the event loop.
    void loadRest();
    // Puts the rest of a large text in at once.
    void finishLoading();

    bool canUndo() const { return edits_.canUndo(); }
    bool canRedo() const { return edits_.canRedo(); }

public slots:
    // The box's own undo and redo (the document keeps none), from the keys and the context menu.
    void undo();
    void redo();

signals:
    // The user is about to change the text: whoever shares text() lets go of it now, so a large
    // text is changed in place instead of copied at every key.
    void userEditing();
    void userEdited();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // Edits.
    void contentsChanged(int position, int removed, int added);
    QString documentText(qsizetype from, qsizetype length) const;
    void applyEdits(const QList<TextEdit>& edits);
    void takeDocument();

    // Loading.
    void loadPiece();
    void appendPiece(); // appends the next piece, as a code change
    void loaded();

    int byCode_ = 0;
    DisplayedText display_; // the stored text and the map of what is shown of it
    EditHistory edits_;     // the user's changes, for undo and redo
    EditHistory::Source source_ = EditHistory::Source::Other; // of the change under way
    std::optional<QString> pasted_;                           // text being pasted or dropped, as it came
    QTimer pieces_;
};
