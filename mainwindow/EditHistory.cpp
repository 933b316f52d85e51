// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/EditHistory.h"

void EditHistory::clear() {
    undo_.clear();
    redo_.clear();
    openRecorded_ = false;
}

// Only the outermost openStep starts a new step: open_ counts the depth, so nested pairs add their
// changes to the step already open.
void EditHistory::openStep() {
    if (open_++ == 0) openRecorded_ = false;
}

// An unmatched close leaves the count at zero instead of letting it go negative.
void EditHistory::closeStep() {
    if (open_ > 0) --open_;
}

// Only a step of one edit with the same source can join. Typing joins pure additions that go on
// where the last ended: at 5 adding "ab", then at 7 adding "c", gives one edit adding "abc".
// Deleting joins pure removals that end where the last began (Backspace) or start at the same
// place (Delete).
bool EditHistory::joins(const Step& last, const TextEdit& edit, Source source) const {
    if (source == Source::Other || last.source != source || last.edits.size() != 1) return false;
    const TextEdit& before = last.edits.front();
    if (source == Source::Typing)
        return edit.removed.isEmpty() && before.removed.isEmpty() &&
               edit.at == before.at + before.added.size();
    if (!edit.added.isEmpty() || !before.added.isEmpty()) return false;
    // Backspace deletes towards the last change, Delete at the same place.
    return edit.at + edit.removed.size() == before.at || edit.at == before.at;
}

void EditHistory::record(const TextEdit& edit, Source source) {
    // Any new change makes the undone steps unreachable, so redo is dropped first.
    redo_.clear();
    // While a step is open, its first change starts a Step of source Other and later ones append
    // to it, so typing never joins an opened step.
    if (open_ > 0 && openRecorded_) {
        undo_.last().edits.append(edit);
        return;
    }
    if (open_ > 0) {
        openRecorded_ = true;
        undo_.append({{edit}, Source::Other});
        return;
    }
    if (!undo_.isEmpty() && joins(undo_.last(), edit, source)) {
        TextEdit& before = undo_.last().edits.front();
        if (source == Source::Typing) {
            before.added += edit.added;
        } else if (edit.at == before.at) {
            before.removed += edit.removed;
        } else {
            // Backspace case: the last edit removed "x" at 5, this one removed "y" at 4, giving
            // one edit removing "yx" at 4.
            before.removed.prepend(edit.removed);
            before.at = edit.at;
        }
        return;
    }
    undo_.append({{edit}, source});
}

QList<TextEdit> EditHistory::undo() {
    if (undo_.isEmpty()) return {};
    const Step step = undo_.takeLast();
    redo_.append(step);
    QList<TextEdit> back;
    back.reserve(step.edits.size());
    // Inverses run in reverse order, since each edit was recorded against the text the one before
    // it left.
    for (auto e = step.edits.crbegin(); e != step.edits.crend(); ++e)
        back.append(e->inverse());
    return back;
}

QList<TextEdit> EditHistory::redo() {
    if (redo_.isEmpty()) return {};
    Step step = redo_.takeLast();
    // A step made again never joins later typing.
    step.source = Source::Other;
    undo_.append(step);
    return step.edits;
}
