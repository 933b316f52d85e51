// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/KdeGlobalKey.h"

#include <gtest/gtest.h>

TEST(KdeGlobalKey, KeyTextsBecomeTheServicesKeyCodes) {
    // Qt's key with its modifiers in the high bits: Shift 0x02000000, Ctrl 0x04000000,
    // Alt 0x08000000, Meta 0x10000000.
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"Ctrl+Alt+V", 0x0c000056},
        {" ctrl+alt+v ", 0x0c000056},
        {"Meta+Shift+F9", 0x12000000 | 0x01000038},
        {"F12", 0x0100003b},
        {"Alt+Space", 0x08000020},
        {"", 0},
        {"Ctrl+Alt+V, Ctrl+C", 0}, // one key only
        {"Ctrl+", 0},
        {"Ctrl+Alt", 0}, // modifiers alone
        {"nonsense", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KdeGlobalKey::keyCode(QString::fromLatin1(c.text)), c.code) << c.text;
}
