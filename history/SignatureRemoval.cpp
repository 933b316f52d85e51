// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/SignatureRemoval.h"

namespace Module1 {

// Searching on from the removal point of the shortened text only ever looks at what follows the
// removed occurrence in the original, so the occurrences are those found by one pass over the
// original, each search starting where the last occurrence ended.
QList<qsizetype> funSignatureMatches(const QString& text, const QString& signature) {
    QList<qsizetype> starts;
    if (signature.isEmpty()) return starts;
    for (qsizetype found = text.indexOf(signature, 0, Qt::CaseInsensitive); found >= 0;
         found = text.indexOf(signature, found + signature.size(), Qt::CaseInsensitive))
        starts << found;
    return starts;
}

QString funRemoveSignature(const QString& text, const QString& signature) {
    const QList<qsizetype> starts = funSignatureMatches(text, signature);
    if (starts.isEmpty()) return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype found : starts) {
        result += QStringView(text).mid(from, found - from);
        from = found + signature.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

} // namespace Module1
