// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/X11GlobalKey.h"

#include <gtest/gtest.h>

// Letter keys give the lower-case keysym, surrounding spaces are trimmed, and modifier names match
// in any case. F9, F12 and Space give their standard X11 keysyms.
TEST(GlobalKey, KeyTextsBecomeAKeysymAndModifiers) {
    // Shift 1, Control 4, Mod1 (Alt) 8, Mod4 (Super) 64.
    const struct {
        const char* text;
        bool ok;
        quint32 keysym;
        quint16 modifiers;
    } cases[] = {
        {"Ctrl+Alt+V", true, 'v', 4 | 8},
        {" ctrl+alt+v ", true, 'v', 4 | 8},
        {"Meta+Shift+F9", true, 0xffc6, 64 | 1},
        {"F12", true, 0xffc9, 0},
        {"Ctrl+Alt+1", true, '1', 4 | 8},
        {"Alt+Space", true, 0x20, 8},
        {"Ctrl+Alt+V, Ctrl+C", false, 0, 0}, // one key only
        {"Ctrl+", false, 0, 0},
        {"nonsense", false, 0, 0},
    };
    for (const auto& c : cases) {
        quint32 keysym = 0;
        quint16 modifiers = 0;
        const bool ok = X11GlobalKey::parse(QString::fromLatin1(c.text), &keysym, &modifiers);
        EXPECT_EQ(ok, c.ok) << c.text;
        // On a failed parse the output values are not checked.
        if (!c.ok) continue;
        EXPECT_EQ(keysym, c.keysym) << c.text;
        EXPECT_EQ(modifiers, c.modifiers) << c.text;
    }
}
