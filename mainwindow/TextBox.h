#pragma once

#include <QPlainTextEdit>

// The text box of the text page. Text that code puts in is kept apart from what the user types:
// only the user's edits are announced, so only they are written back into a slot.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    // Shows text put in by code (no write-back). Showing the text already on show, unedited,
    // costs nothing, so a capture followed by its own selection lays out a large text once.
    void setText(const QString& text);
    QString text() const { return toPlainText(); }
    // True while code is changing the content.
    bool changingByCode() const { return byCode_ > 0; }

    // Runs fn as a code change (no userEdited for what it does).
    template <typename Fn> void changeByCode(Fn&& fn) {
        ++byCode_;
        fn();
        --byCode_;
        edited_ = true; // the content no longer is what setText last put in
    }

signals:
    void userEdited();

private:
    int byCode_ = 0;
    bool edited_ = false; // edited by the user since code last set the text
    QString shown_;       // what code last put in
};
