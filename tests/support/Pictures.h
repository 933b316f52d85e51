// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

// Pictures for tests. Each is of one colour, so a file or a view tells which picture it holds.
namespace Pictures {

inline QImage solid(QColor colour, QSize size = QSize(4, 3)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A distinct colour per number (up to 256 numbers).
inline QColor shade(int number) {
    return QColor(number % 256, (number * 7) % 256, 200);
}

} // namespace Pictures
