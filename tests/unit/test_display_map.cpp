// SPDX-License-Identifier: GPL-3.0-or-later
// The map between the text box's document positions and stored positions, checked against a plain
// list of display characters, each with the stored characters it stands for, through many random
// edits (the gap buffer moves back and forth over pairs and cuts).
#include "mainwindow/DisplayMap.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The model: one entry per display character, the number of stored characters it stands for.
using Units = std::vector<int>;

Units unitsOf(const DisplayMap::Piece& piece) {
    Units units(static_cast<size_t>(piece.displaySize), 1);
    for (const DisplayMap::Place& p : piece.places)
        units[static_cast<size_t>(p.display)] = static_cast<int>(p.kind);
    return units;
}

void expectSame(const DisplayMap& map, const Units& units) {
    qsizetype stored = 0;
    std::vector<qsizetype> starts; // stored start of each display position
    for (int u : units) {
        starts.push_back(stored);
        stored += u;
    }
    starts.push_back(stored);
    ASSERT_EQ(map.displaySize(), static_cast<qsizetype>(units.size()));
    ASSERT_EQ(map.storedSize(), stored);
    for (size_t d = 0; d < starts.size(); ++d)
        ASSERT_EQ(map.storedAt(static_cast<qsizetype>(d)), starts[d]) << "display " << d;
    for (qsizetype s = 0; s <= stored; ++s) {
        // The first display position whose stored start reaches s; past s, s lies inside a pair.
        size_t d = 0;
        while (starts[d] < s)
            ++d;
        const bool inside = starts[d] > s;
        if (inside) --d;
        ASSERT_EQ(map.displayAt(s), static_cast<qsizetype>(d)) << "stored " << s;
        ASSERT_EQ(map.unitStart(s), inside ? starts[d] : s) << "stored " << s;
        ASSERT_EQ(map.unitEnd(s), inside ? starts[d + 1] : s) << "stored " << s;
    }
}

} // namespace

TEST(DisplayMap, PlainTextCollapsesOnlyCrLfPairs) {
    const QString stored = QStringLiteral("a\r\nb\rc\n\r\r\n\u2029\u2028d\r");
    const DisplayMap::Piece piece = DisplayMap::plain(stored);
    EXPECT_EQ(piece.storedSize, stored.size());
    EXPECT_EQ(piece.displaySize, stored.size() - 2);
    ASSERT_EQ(piece.places.size(), 2);
    EXPECT_EQ(piece.places[0].display, 1);
    EXPECT_EQ(piece.places[1].display, 7);
    EXPECT_EQ(DisplayMap::shown(stored),
              QStringLiteral("a\u2029b\u2029c\u2029\u2029\u2029\u2029\u2028d\u2029"));
    EXPECT_EQ(DisplayMap::shown(QStringLiteral("x\uFDD0y\uFDD1\t\u00a0")),
              QStringLiteral("x\u2029y\u2029\t\u00a0"));
}

TEST(DisplayMap, RandomEditsKeepEveryPositionWhereAPlainListPutsIt) {
    QRandomGenerator random(20261213);
    DisplayMap map;
    Units units;
    const auto randomPiece = [&] {
        DisplayMap::Piece piece;
        const int size = random.bounded(6);
        for (int i = 0; i < size; ++i) {
            const int pick = random.bounded(8);
            if (pick == 0) piece.places.append({i, DisplayMap::Kind::CrLf});
            if (pick == 1) piece.places.append({i, DisplayMap::Kind::Cut});
            piece.storedSize += pick == 0 ? 2 : pick == 1 ? 0 : 1;
        }
        piece.displaySize = size;
        return piece;
    };
    for (int step = 0; step < 3000; ++step) {
        const DisplayMap::Piece piece = randomPiece();
        const auto size = static_cast<int>(units.size());
        const int at = random.bounded(size + 1);
        const int removed = random.bounded(std::min(4, size - at) + 1);
        map.replace(at, removed, piece);
        const Units added = unitsOf(piece);
        units.erase(units.begin() + at, units.begin() + at + removed);
        units.insert(units.begin() + at, added.begin(), added.end());
        if (units.size() > 80) { // start again now and then, from pieces appended
            map.clear();
            units.clear();
            for (int i = 0; i < 3; ++i) {
                const DisplayMap::Piece more = randomPiece();
                map.append(more);
                const Units u = unitsOf(more);
                units.insert(units.end(), u.begin(), u.end());
            }
        }
        SCOPED_TRACE(step);
        expectSame(map, units);
        if (HasFatalFailure()) return;
    }
}
