#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QTimer>

// The text box of the text page. Text that code puts in is kept apart from what the user types:
// only the user's edits are announced, so only they are written back into a slot.
//
// Large texts must not freeze the window. A text of many lines is put in a piece at a time from
// the event loop; the box is read-only until the last piece is in, and text() gives the whole
// text meanwhile. A text with a line so long that laying it out would take seconds (and a
// gigabyte) at every key is shown with that line cut into display lines and stays read-only, so
// the cuts never reach the stored text.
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
    // Texts of more blocks than this are put in a piece at a time, pieces of about kPiece.
    static constexpr qsizetype kManyLines = 20000;
    static constexpr qsizetype kPiece = 64 * 1024;
    static constexpr int kTurnMs = 30; // pieces put in per turn of the event loop, at most this long

    // Shows text put in by code (no write-back). Showing the text already on show, unedited,
    // costs nothing, so a capture followed by its own selection lays out a large text once.
    void setText(const QString& text);
    // The text as the user sees and edits it; until the user edits, exactly what setText put in.
    QString text() const;
    // The text as the box holds it, character for character with the box's positions (every line
    // break one '\n'). Differs from text() only in the line breaks of an unedited CR LF text.
    QString shownText() const;
    // Removes length characters at each of starts (ascending positions in shownText(), not
    // overlapping) as one edit of the user's: announced as such, and taken back by one undo.
    void removeEach(const QList<qsizetype>& starts, qsizetype length);
    // True while code is changing the content.
    bool changingByCode() const { return byCode_ > 0; }
    // True while a large text is still being put in.
    bool loading() const { return loaded_ < display_.size(); }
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

private:
    void loadPiece();
    void appendUpTo(qsizetype end); // appends display_ up to end, as a code change
    void loaded();

    int byCode_ = 0;
    bool edited_ = false;   // edited by the user since code last set the text
    bool longLine_ = false; // shown with display cuts, hence read-only
    QString shown_;         // what code last put in
    QString display_;       // while loading: what goes into the box (shown_, or shown_ with cuts)
    qsizetype loaded_ = 0;  // how much of display_ is in the box
    QTimer pieces_;
};
