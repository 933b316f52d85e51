// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DialogWindow.h"

#include "desktop/Twips.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

void setUpDialogWindow(QDialog& dialog, int widthTwips, int heightTwips) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint);
    dialog.setFixedSize(Twips::px(widthTwips), Twips::px(heightTwips));
    dialog.setSizeGripEnabled(false);

    // Qt would centre a dialog over its owner; this one opens in the middle of the screen.
    // An explicit move also tells Qt to leave the position alone when it shows the dialog.
    QWidget* owner = dialog.parentWidget();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}
