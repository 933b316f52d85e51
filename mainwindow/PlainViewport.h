// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractScrollArea;
class QEvent;

// A style sheet that gives a list or text box a background leaves the viewport transparent and
// paints the white on the box behind it. Every repaint of the viewport then repaints the window,
// the frame and the box underneath first, which is most of what showing a capture costs. Where
// that background is one opaque colour, the viewport fills itself with it (the same pixels) and
// Qt paints nothing below it; any other background is left to the style sheet.
namespace PlainViewport {

// Call after the area handled an event: on a change of style, palette or state it looks again.
void follow(QAbstractScrollArea& area, const QEvent& event);

// Whether the viewport paints its own background now.
bool fillsItself(const QAbstractScrollArea& area);

} // namespace PlainViewport
