// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/ToolBar.h"

#include <QMouseEvent>
#include <QPainter>

// Mouse tracking makes move events arrive with no button held, so hovering alone reports this
// icon's index through mouseMoved.
ToolIcon::ToolIcon(int index, QWidget* parent) : QWidget(parent), index_(index) {
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void ToolIcon::setPicture(const QIcon& icon) {
    picture_ = icon;
    update();
}

void ToolIcon::setBorder(bool on) {
    if (border_ == on) return;
    border_ = on;
    update();
}

// Draws a pixmap of the control's size at the screen's pixel ratio over the whole rect; the border
// rect is one pixel smaller so its right and bottom lines stay inside the widget.
void ToolIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!picture_.isNull()) p.drawPixmap(rect(), picture_.pixmap(size(), devicePixelRatioF()));
    if (border_) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ToolIcon::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(index_);
    event->accept();
}

void ToolIcon::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the icon and released outside it does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(index_);
    event->accept();
}

ToolBarStrip::ToolBarStrip(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void ToolBarStrip::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved();
    event->accept();
}
