// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractScrollArea;
class QEvent;
class QWidget;

// Showing a capture repaints the lists' and the text box's viewports and a scroll bar. Qt paints
// whatever lies beneath a widget that may leave pixels unpainted first: the window, the group box
// (its frame and title) and the box's frame, every time. Both cases are mended here without
// changing a pixel:
// - A style sheet that gives a box a background leaves its viewport transparent and paints the
//   colour on the box behind. Where that background is one opaque colour, the viewport fills
//   itself with it; any other background is left to the style sheet.
// - A scroll bar the style draws edge to edge is marked as painting all of itself, after a trial
//   drawing onto a transparent picture showed no pixel left see-through.
namespace OwnBackground {

// Call after the area handled an event: on a change of style, palette or state it looks again.
void follow(QAbstractScrollArea& area, const QEvent& event);

// Whether the viewport paints its own background now.
bool viewportFillsItself(const QAbstractScrollArea& area);

// Whether the widget, drawn by itself onto a transparent picture, covers every pixel.
bool coversItself(QWidget& widget);

} // namespace OwnBackground
