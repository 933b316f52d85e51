// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

// What the tooltip of a list entry says, so an entry can be found without showing each in turn.
namespace Module1 {

inline constexpr int kTipLength = 80;

// A text entry: its first line that is not blank, trimmed, at most kTipLength characters (a
// longer line is cut and ends in "…"). Empty for a blank text.
QString funTextTip(const QString& text);
// A picture entry: its size, "1920 × 1080". Empty for an invalid size.
QString funPictureTip(QSize size);

} // namespace Module1
