#include "history/SignatureRemoval.h"

namespace Module1 {

QString funRemoveSignature(const QString& text, const QString& signature) {
    if (signature.isEmpty()) return text;
    // Searching on from the removal point of the shortened text only ever looks at what follows
    // the removed occurrence in the original, so one pass over the original gives the same result
    // without shifting the rest of a large text at every removal.
    qsizetype from = 0;
    qsizetype found = text.indexOf(signature, from, Qt::CaseInsensitive);
    if (found < 0) return text;
    QString result;
    result.reserve(text.size());
    for (; found >= 0; found = text.indexOf(signature, from, Qt::CaseInsensitive)) {
        result += QStringView(text).mid(from, found - from);
        from = found + signature.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

} // namespace Module1
