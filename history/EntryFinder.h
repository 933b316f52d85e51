// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/EntryIndex.h"

#include <QList>
#include <QString>
#include <atomic>
#include <optional>

// Finds entries of both histories by what they hold: a case-insensitive piece of a text
// anywhere in it, or a picture's size ("640×480", also typed "640x480"). It knows no widget.
//
// Typing narrows a search letter by letter, so a query that extends the last one searches only
// the entries the last one found, each from where it was found: across a whole word each entry
// is read at most once.
class EntryFinder {
public:
    struct Hit {
        EntryIndex::Entry entry;
        QString label;
        QString line; // the first line of a text, the size of a picture
    };

    // Takes the entries the history holds now (texts are shared, not copied).
    void reset(const ClipHistory& history);
    // The entries holding query, texts newest first, then pictures newest first. An empty query
    // finds everything.
    QList<Hit> find(const QString& query);
    // The same, given up (nullopt) as soon as stop is set, between two entries or within a long
    // text. A search given up leaves the finder ready for the next query.
    std::optional<QList<Hit>> find(const QString& query, const std::atomic<bool>& stop);

    static constexpr int kLineChars = 60;

private:
    struct Item {
        EntryIndex::Entry entry;
        QString text;      // a text, or a picture's size
        qsizetype at = 0;  // where the last query was found
        bool found = true; // by the last query
    };

    QList<Item> items_;
    QString last_;
};
