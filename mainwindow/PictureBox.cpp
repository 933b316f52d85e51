// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white); // the box's design background
    setPalette(pal);
}

void PictureBox::setPicture(const QImage& image) {
    picture_ = image;
    update();
}

void PictureBox::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    update();
}

namespace {
// Device pixels per logical pixel where p paints: 2 on a 2x screen, whatever it paints into.
qreal pixelRatio(const QPainter& p) {
    const qreal ratio = p.deviceTransform().m11();
    return ratio > 0 ? ratio : 1.0;
}
} // namespace

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (busy_) {
        QPainter p(this);
        p.drawText(contentsRect(), Qt::AlignCenter, QStringLiteral("正在写入图片缓存..."));
        return;
    }
    if (picture_.isNull()) return;
    QPainter p(this);
    const QRect inner = contentsRect();
    p.setClipRect(inner);
    // At its original size means one picture pixel per screen pixel, also on a high-density
    // screen, where a logical pixel is several screen pixels.
    p.drawImage(QRectF(inner.topLeft(), QSizeF(picture_.size()) / pixelRatio(p)), picture_);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->button(), event->globalPosition().toPoint());
    event->accept();
}

StretchView::StretchView(QWidget* parent) : QWidget(parent) {}

void StretchView::setPicture(const QImage& image) {
    picture_ = image;
    scaled_ = QPixmap();
    update();
}

void StretchView::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter p(this);
    // Scaled for the screen's pixels, so a high-density screen shows it sharp.
    const qreal ratio = pixelRatio(p);
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (scaled_.isNull() || scaled_.size() != pixels) {
        scaled_ =
            QPixmap::fromImage(picture_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        scaled_.setDevicePixelRatio(ratio);
    }
    p.drawPixmap(0, 0, scaled_);
}

void StretchView::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->button(), event->globalPosition().toPoint());
    event->accept(); // handled here: the picture box beneath must not open the popup a second time
}

void StretchView::resizeEvent(QResizeEvent*) {
    scaled_ = QPixmap();
}
