// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/EditableText.h"
#include "mainwindow/DisplayMap.h"
#include "mainwindow/EditHistory.h"

#include <QList>
#include <QPlainTextEdit>
#include <QTimer>
#include <optional>

// The text box of the text page. It keeps the stored text apart from what its document shows: the
// document turns CR LF pairs, lone CRs and the other line-break characters into breaks of its own,
// and the box groups lines and cuts over-long ones for speed. Each change the user makes (typing,
// paste, cut, drop, undo, redo) is made at its place in the stored text, through a map of display
// to stored positions, so every character the user did not touch stays as it was. Only the
// user's changes are announced, so only they are written back into a slot; text that code puts in
// is no edit.
//
// At the places where the display differs: the one line break shown for a CR LF pair stands for
// the whole pair (deleting it deletes both; nothing can be typed between them); a line break the
// user types is stored as a line feed, and one typed over a line break keeps the stored one; a cut
// of an over-long line stands for no stored character. Pasted and dropped text is stored as it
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

    // Lines longer than this make the text read-only; it shows them in pieces of kDisplayLine.
    // Lines end at every break the display makes: LF, CR LF, a lone CR, U+2029, U+FDD0, U+FDD1.
    static constexpr qsizetype kLongLine = 20000;
    static constexpr qsizetype kDisplayLine = 10000;
    // A text document costs a few microseconds per block: from kGroupLinesFrom lines on, runs of
    // kLinesPerBlock lines share one block, separated by line separators. It looks and edits the
    // same.
    static constexpr qsizetype kGroupLinesFrom = 10000;
    static constexpr int kLinesPerBlock = 16;
    // Texts longer than this go in a piece at a time, pieces of about kPiece characters.
    static constexpr qsizetype kLargeText = 256 * 1024;
    static constexpr qsizetype kPiece = 64 * 1024;
    static constexpr int kTurnMs = 30; // pieces put in per turn of the event loop, at most this long

    // Shows text put in by code (no write-back), and forgets the undo steps of the text before.
    // Showing the text already on show costs nothing, so a capture followed by its own selection
    // lays out a large text once.
    void setText(const QString& text);
    // The stored text: what setText put in, with the user's changes made in it. text() reads it
    // into one string (once after each change: a large text costs a copy); stored() is it as kept,
    // shared at no cost, which is how each key writes it back.
    QString text() const { return shown_.toString(); }
    const EditableText& stored() const { return shown_; }
    // Removes length characters at each of starts (ascending positions in text(), not overlapping)
    // as one change of the user's: announced as such, and taken back by one undo.
    void removeEach(const QList<qsizetype>& starts, qsizetype length);
    // Moves the selected text to a position of the document, as a drag within the box does.
    void moveSelection(int position);
    // True while a large text is not all in yet.
    bool loading() const { return from_ < shown_.size(); }
    // Starts putting the rest of a large text in from the event loop.
    void loadRest();
    // Puts the rest of a large text in at once.
    void finishLoading();

    bool canUndo() const { return edits_.canUndo(); }
    bool canRedo() const { return edits_.canRedo(); }

    // Runs fn as a code change of the document (no userEdited); the text is then what the
    // document shows, every line break a line feed.
    template <typename Fn> void changeByCode(Fn&& fn) {
        finishLoading();
        ++byCode_;
        fn();
        --byCode_;
        takeDocument();
    }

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
    QChar shownAt(qsizetype display) const; // what the document showed there before a change
    QString documentText(qsizetype from, qsizetype length) const;
    void applyEdits(const QList<TextEdit>& edits);
    qsizetype showEdit(QTextCursor& cursor, const TextEdit& edit);
    void takeDocument();

    // Loading.
    void loadPiece();
    void restartPieces();   // the next piece is the first one again
    QString wholeDisplay(); // what the box holds of all of shown_, from the start
    QString nextPiece();    // what the box holds of the next piece of shown_, from from_ on
    void appendPiece();     // appends the next piece, as a code change
    void loaded();

    int byCode_ = 0;
    EditableText shown_; // the stored text
    DisplayMap map_;     // its positions in the document, for as much as is in
    EditHistory edits_;  // the user's changes, for undo and redo
    EditHistory::Source source_ = EditHistory::Source::Other; // of the change under way
    std::optional<QString> pasted_;                           // text being pasted or dropped, as it came
    qsizetype from_ = 0;                                      // how much of shown_ is in the box
    bool cut_ = false;     // long lines shown cut into display lines, hence read-only
    bool grouped_ = false; // line breaks grouped kLinesPerBlock to a block
    int inGroup_ = 0;      // line breaks put in since the last block ended
    qsizetype column_ = 0; // characters put in since the last display line began
    QTimer pieces_;
};
