// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/OwnBackground.h"

#include <QAbstractScrollArea>
#include <QEvent>

namespace OwnBackground {

namespace {
bool plainBackground(const QWidget& viewport) {
    // The style sheet hands the box's background to the viewport's palette; a gradient, a
    // pattern or a see-through colour could not be matched by a fill, so only a flat colour is.
    const QPalette& palette = viewport.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QBrush& brush = palette.brush(group, viewport.backgroundRole());
        if (brush.style() != Qt::SolidPattern || !brush.isOpaque()) return false;
    }
    return true;
}

} // namespace

void follow(QAbstractScrollArea& area, const QEvent& event) {
    switch (event.type()) {
    case QEvent::Polish:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
        break;
    default:
        return;
    }
    QWidget* viewport = area.viewport();
    // Only ever switched on: a viewport that fills itself without a style sheet already does.
    if (viewport && !viewport->autoFillBackground() && plainBackground(*viewport))
        viewport->setAutoFillBackground(true);
}

bool viewportFillsItself(const QAbstractScrollArea& area) {
    return area.viewport() && area.viewport()->autoFillBackground();
}

} // namespace OwnBackground
