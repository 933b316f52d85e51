// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QTimer>

// The text box of the text page. Text that code puts in is kept apart from what the user types:
// only the user's edits are announced, so only they are written back into a slot.
//
// Large texts must not freeze the window nor cost what nobody looks at. A large text goes in a
// piece at a time: the first piece at once, the rest only once the user turns to the box (types,
// clicks, scrolls, gives it the focus) or code needs all of it, then from the event loop a short
// turn at a time. The box is read-only until the last piece is in, and text() gives the whole text
// meanwhile. A text with a line so long that laying it out would take seconds (and a gigabyte) at
// every key is shown with that line cut into display lines and stays read-only, so the cuts never
// reach the stored text.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    // Lines longer than this make the text read-only; it shows them in pieces of kDisplayLine.
    static constexpr qsizetype kLongLine = 20000;
    static constexpr qsizetype kDisplayLine = 10000;
    // A text document costs a few microseconds per block: from kGroupLinesFrom lines on, runs of
    // kLinesPerBlock lines share one block, separated by line separators. It looks and edits the
    // same, and text() reads every separator back as a line feed, at the same positions.
    static constexpr qsizetype kGroupLinesFrom = 10000;
    static constexpr int kLinesPerBlock = 16;
    // Texts longer than this go in a piece at a time, pieces of about kPiece characters.
    static constexpr qsizetype kLargeText = 256 * 1024;
    static constexpr qsizetype kPiece = 64 * 1024;
    static constexpr int kTurnMs = 30; // pieces put in per turn of the event loop, at most this long

    // Shows text put in by code (no write-back). Showing the text already on show, unedited,
    // costs nothing, so a capture followed by its own selection lays out a large text once.
    void setText(const QString& text);
    // The text as the user sees and edits it; until the user edits, exactly what setText put in.
    QString text() const;
    // The text as the box holds it, character for character with the box's positions (every line
    // break one '\n'). Differs from text() only in the line breaks of an unedited CR LF text.
    // While a large text is still going in, only what is in so far.
    QString shownText() const;
    // Removes length characters at each of starts (ascending positions in shownText(), not
    // overlapping) as one edit of the user's: announced as such, and taken back by one undo.
    void removeEach(const QList<qsizetype>& starts, qsizetype length);
    // True while code is changing the content.
    bool changingByCode() const { return byCode_ > 0; }
    // True while a large text is not all in yet.
    bool loading() const { return from_ < shown_.size(); }
    // Starts putting the rest of a large text in from the event loop.
    void loadRest();
    // Puts the rest of a large text in at once.
    void finishLoading();

    // Runs fn as a code change (no userEdited for what it does). Not for a text shown with
    // display cuts: text() would then include them; put such text in with setText.
    template <typename Fn> void changeByCode(Fn&& fn) {
        finishLoading();
        ++byCode_;
        fn();
        --byCode_;
        edited_ = true; // the content no longer is what setText last put in
    }

signals:
    void userEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void loadPiece();
    void restartPieces();   // the next piece is the first one again
    QString wholeDisplay(); // what the box holds of all of shown_, from the start
    QString nextPiece();    // what the box holds of the next piece of shown_, from from_ on
    void appendPiece();     // appends the next piece, as a code change
    void loaded();

    int byCode_ = 0;
    bool edited_ = false;  // edited by the user since code last set the text
    QString shown_;        // what code last put in
    qsizetype from_ = 0;   // how much of shown_ is in the box
    bool cut_ = false;     // long lines shown cut into display lines, hence read-only
    bool grouped_ = false; // line breaks grouped kLinesPerBlock to a block
    int inGroup_ = 0;      // line breaks put in since the last block ended
    qsizetype column_ = 0; // characters put in since the last display line began
    QTimer pieces_;
};
