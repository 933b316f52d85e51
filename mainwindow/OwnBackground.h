// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractScrollArea;
class QEvent;

// A style sheet that gives a list or text box a background leaves the viewport transparent and
// paints the colour on the box behind it. Every repaint of the viewport (each showing of a
// capture repaints both) then repaints the window, the group box (its frame and title) and the
// box's frame beneath it first. Where that background is one opaque colour, the viewport fills
// itself with it, which gives the same pixels, and nothing beneath is painted; any other
// background is left to the style sheet.
namespace OwnBackground {

// Call after the area handled an event: on a change of style or palette it looks again.
void follow(QAbstractScrollArea& area, const QEvent& event);

// Whether the viewport paints its own background now.
bool viewportFillsItself(const QAbstractScrollArea& area);

} // namespace OwnBackground
