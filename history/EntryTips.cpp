// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/EntryTips.h"

namespace Module1 {

QString funTextTip(const QString& text) {
    qsizetype start = 0;
    // Lines break at each '\n' or '\r' alone, so "\r\n" leaves a blank line between them, which is
    // skipped; "<=" makes the loop also look at the empty tail after a final break.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        const QString line = text.mid(start, end - start).trimmed();
        if (!line.isEmpty()) {
            if (line.size() <= kTipLength) return line;
            // A longer line keeps kTipLength − 1 = 79 units plus "…", 80 in all, or 78 units when
            // the 79th would be a high surrogate.
            qsizetype cut = kTipLength - 1;
            if (line[cut - 1].isHighSurrogate()) --cut; // never half a character
            return line.left(cut) + QChar(0x2026);
        }
        start = end + 1;
    }
    return {};
}

QString funPictureTip(QSize size) {
    // A size with a zero or negative side gives no tip.
    if (!size.isValid() || size.isEmpty()) return {};
    return QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

} // namespace Module1
