// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Entry labels and list positions.
namespace Module1 {

inline constexpr int kSlotCount = 101;   // text slots 0..100
inline constexpr int kHistorySize = 100; // entries before a history overflows

QString funTxtLabel(int number); // "文本00", "文本07", "文本100"
QString funImgLabel(int number); // "图像00", ...
// List positions are 16-bit; rows past the 16-bit range map to a position no slot has.
qint16 funPosition(int row);

} // namespace Module1
