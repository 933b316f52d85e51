// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/OwnBackground.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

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

void markScrollBars(QAbstractScrollArea& area) {
    for (QScrollBar* bar : {area.verticalScrollBar(), area.horizontalScrollBar()})
        if (bar) bar->setAttribute(Qt::WA_OpaquePaintEvent, coversItself(*bar));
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
    // Once the event loop is back, when a new style has reached the scroll bars too.
    QTimer::singleShot(0, &area, [bars = QPointer<QAbstractScrollArea>(&area)] {
        if (bars) markScrollBars(*bars);
    });
}

bool viewportFillsItself(const QAbstractScrollArea& area) {
    return area.viewport() && area.viewport()->autoFillBackground();
}

bool coversItself(QWidget& widget) {
    const QSize size = widget.size().isEmpty() ? widget.sizeHint() : widget.size();
    if (size.isEmpty()) return false;
    QImage trial(size, QImage::Format_ARGB32_Premultiplied);
    trial.fill(Qt::transparent);
    // Without the window background and without children: only what the widget draws itself.
    widget.render(&trial, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int y = 0; y < trial.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(trial.constScanLine(y));
        for (int x = 0; x < trial.width(); ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}

} // namespace OwnBackground
