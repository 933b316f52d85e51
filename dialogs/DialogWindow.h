// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QDialog;

// What both dialogs share as windows: a fixed client size given in twips, a title bar with only a
// close box, and a place in the middle of the screen. Owned by the main window, a dialog stays out
// of the taskbar and carries the program's icon.
void setUpDialogWindow(QDialog& dialog, int widthTwips, int heightTwips);
