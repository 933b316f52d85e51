// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ClipHistory.h"

#include <gtest/gtest.h>

TEST(Labels, NumbersHaveAtLeastTwoDigits) {
    const struct {
        int number;
        const char* text;
        const char* picture;
    } cases[] = {{0, "文本00", "图像00"},
                 {7, "文本07", "图像07"},
                 {99, "文本99", "图像99"},
                 {100, "文本100", "图像100"}};
    // Numbers are zero-padded to two digits but never cut, so 7 gives 07 and 100 stays 100. Text
    // and picture labels share this rule.
    for (const auto& c : cases) {
        EXPECT_EQ(Module1::funTxtLabel(c.number), QString::fromUtf8(c.text));
        EXPECT_EQ(Module1::funImgLabel(c.number), QString::fromUtf8(c.picture));
    }
}
