// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/ClipHistory.h"

#include <QList>
#include <QSize>
#include <QString>
#include <optional>

// The entries of the two histories as the ways in from outside the window see them: by label,
// oldest or newest first, each with a short line that names it.
namespace EntryIndex {

struct Entry {
    ClipHistory::Kind kind = ClipHistory::Kind::Texts;
    int number = -1;
    bool operator==(const Entry&) const = default;
};

// The numbers of one history's entries, oldest first (after a wrap, the overwritten order).
QList<int> numbers(const ClipHistory::Counter& counter);
// The newest texts, newest first, at most limit of them.
QList<Entry> newestTexts(const ClipHistory& history, int limit);

QString label(const Entry& entry);
// "文本03" or "图像12" of an entry the history holds now.
std::optional<Entry> byLabel(const ClipHistory& history, const QString& label);

// The first line of a text, blanks at its ends kept, cut to maxChars characters (an ellipsis
// marks the cut); tabs become blanks so that the line stays one column of a listing.
QString firstLine(const QString& text, int maxChars);
// "640×480"
QString sizeText(const QSize& size);

} // namespace EntryIndex
