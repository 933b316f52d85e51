// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

// Case-insensitive search as QStringView::indexOf(..., Qt::CaseInsensitive) finds, only faster on
// long texts: it looks for one character of the needle with the vectorised exact search (in both
// its cases, or as it is when it has none) and compares the whole needle only there. The
// character is the one likely to be rarest; a needle with no usable character is left to Qt.
namespace FoldedSearch {

qsizetype indexOf(QStringView text, QStringView needle, qsizetype from);

} // namespace FoldedSearch
