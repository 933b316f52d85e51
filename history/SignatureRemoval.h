// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// Removing a web site's signature from a text.
namespace Module1 {

// Every occurrence of signature, compared case-insensitively and taken literally, removed from
// text. The search goes on from where the last occurrence began in the text that is left, so
// characters that the removal brings together before that point stay ("ab" in "aabb" leaves
// "ab"). An empty signature leaves the text as it is.
QString funRemoveSignature(const QString& text, const QString& signature);
// Where those occurrences begin in text, in ascending order; none for an empty signature.
QList<qsizetype> funSignatureMatches(const QString& text, const QString& signature);

} // namespace Module1
