// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QMessageBox>

// The pictures of the message and input boxes, drawn for this program at 1x and 2x, so the boxes
// look the same and stay sharp whatever the desktop's theme and scale.
namespace Shell {

// The box icon for a message of this kind; an empty icon for QMessageBox::NoIcon.
QIcon boxIcon(QMessageBox::Icon kind);
QIcon okButtonIcon();
QIcon cancelButtonIcon();

// Makes the compiled-in pictures of this layer reachable by path (the skin names its scroll-bar
// arrows as ":/icons/arrow-….png").
void loadShellPictures();

} // namespace Shell
