// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/EntryLabels.h"

#include <limits>

namespace Module1 {

namespace {
// The number is zero-padded to at least two digits, with wider numbers kept whole: 7 gives "07"
// and 100 gives "100".
QString label(const char* prefix, int number) {
    return QString::fromUtf8(prefix) + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}
} // namespace

QString funTxtLabel(int number) {
    return label("文本", number);
}
QString funImgLabel(int number) {
    return label("图像", number);
}

// Rows above 32767 clamp to 32767 and rows below −32768 become −1; every other row, negatives
// included, passes through unchanged.
qint16 funPosition(int row) {
    if (row > std::numeric_limits<qint16>::max()) return std::numeric_limits<qint16>::max();
    if (row < std::numeric_limits<qint16>::min()) return -1;
    return static_cast<qint16>(row);
}

} // namespace Module1
