// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// One change of a stored text: at `at`, `removed` gave way to `added`.
struct TextEdit {
    qsizetype at = 0;
    QString removed;
    QString added;

    TextEdit inverse() const { return {at, added, removed}; }
    bool operator==(const TextEdit&) const = default;
};

// The undo and redo steps of the text box, kept as changes of the stored text, so that taking an
// edit back brings back the very characters it replaced (a CR LF stays a CR LF), which the
// document's own undo, knowing only what it shows, could not.
class EditHistory {
public:
    // How a change came about: keys typing on, or deleting on, at the place of the last change
    // join its step, as the document's own undo joins them; anything else is a step of its own.
    enum class Source { Typing, Deleting, Other };

    void clear();
    void record(const TextEdit& edit, Source source);
    // Changes recorded between these are one step.
    void openStep();
    void closeStep();

    bool canUndo() const { return !undo_.isEmpty(); }
    bool canRedo() const { return !redo_.isEmpty(); }
    // The changes that take the last step back, in the order to make them; the step moves to the
    // redo list. Empty when there is nothing to undo.
    QList<TextEdit> undo();
    // The changes that make the last undone step again, in order.
    QList<TextEdit> redo();

private:
    struct Step {
        QList<TextEdit> edits;
        Source source = Source::Other;
    };
    bool joins(const Step& last, const TextEdit& edit, Source source) const;

    QList<Step> undo_;
    QList<Step> redo_;
    int open_ = 0;
    bool openRecorded_ = false; // the open step has got its first change
};
