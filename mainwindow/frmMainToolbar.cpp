// SPDX-License-Identifier: GPL-3.0-or-later
// Toolbar clicks and hover, the picture popup and the two dialogs.
#include "mainwindow/ToolBar.h"
#include "mainwindow/frmMain.h"

#include <QMenu>

// Index 4, and any index outside 0 to 8, reaches the default and does nothing.
void frmMain::imgTool_Click(int index) {
    switch (index) {
    case 0:
        menuSave_Click();
        break;
    case 1:
        menuClearData_Click();
        break;
    case 2:
        menuVTxt_Click();
        break;
    case 3:
        menuVImg_Click();
        break;
    case 5:
        menuSkin_Click();
        break;
    case 6:
        menuOption_Click();
        break;
    case 7:
        menuUser_Click();
        break;
    case 8:
        menuAbout_Click();
        break;
    default:
        break;
    }
}

// Moves the border with the pointer: the hovered button gets a border and the previous one loses
// it. An index outside imgTool, or one that names no button, is ignored.
void frmMain::imgTool_MouseMove(int index) {
    if (index < 0 || index >= static_cast<int>(imgTool.size()) || !imgTool[static_cast<size_t>(index)])
        return;
    imgTool[static_cast<size_t>(index)]->setBorder(true);
    if (lastToolIdx != index && lastToolIdx >= 0 && lastToolIdx < static_cast<int>(imgTool.size()) &&
        imgTool[static_cast<size_t>(lastToolIdx)])
        imgTool[static_cast<size_t>(lastToolIdx)]->setBorder(false);
    lastToolIdx = static_cast<qint16>(index);
}

// Leaving the buttons for the bar clears the last border; lastToolIdx keeps its value, so hovering
// the same button again only borders it.
void frmMain::picToolBar_MouseMove() {
    if (lastToolIdx >= 0 && lastToolIdx < static_cast<int>(imgTool.size()) &&
        imgTool[static_cast<size_t>(lastToolIdx)])
        imgTool[static_cast<size_t>(lastToolIdx)]->setBorder(false);
}

// Both picture boxes open the same picture popup at the cursor on a right click.
void frmMain::imgMain_MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    if (button == Qt::RightButton) menuPopImg->popup(globalPos);
}

void frmMain::imgBak_MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    if (button == Qt::RightButton) menuPopImg->popup(globalPos);
}
