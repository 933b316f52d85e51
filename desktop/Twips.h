// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <cmath>

// Design geometry is in twips; 15 twips are one logical pixel (Qt scales on high-DPI screens).
namespace Twips {
inline int px(int twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}
inline QRect rect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}
} // namespace Twips
