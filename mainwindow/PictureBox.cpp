#include "mainwindow/PictureBox.h"

#include <QFileInfo>
#include <QImageReader>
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

void PictureBox::noteSaved(const QString& path) {
    const QFileInfo info(path);
    savedPath_ = path;
    savedKey_ = picture_.cacheKey();
    savedTime_ = info.lastModified();
    savedSize_ = info.exists() ? info.size() : -1;
}

bool PictureBox::loadPicture(const QString& path) {
    if (!savedPath_.isEmpty() && path == savedPath_ && picture_.cacheKey() == savedKey_ &&
        qint64(picture_.width()) * picture_.height() <= kMaxPixels) {
        const QFileInfo info(path);
        if (info.exists() && info.size() == savedSize_ && info.lastModified() == savedTime_) return true;
    }
    QImageReader reader(path);
    // Judge the size from the header before decoding: a few bytes can announce a picture whose
    // pixels, once converted for painting or stretching, would take gigabytes. Qt's reader has a
    // limit of its own, but that one is a process-wide setting anybody may raise.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPixels) return false;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return false;
    setPicture(image);
    return true;
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (picture_.isNull()) return;
    QPainter p(this);
    const QRect inner = contentsRect();
    p.setClipRect(inner);
    p.drawImage(inner.topLeft(), picture_);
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
    if (scaled_.isNull() || scaled_.size() != size())
        scaled_ =
            QPixmap::fromImage(picture_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPainter p(this);
    p.drawPixmap(0, 0, scaled_);
}

void StretchView::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->button(), event->globalPosition().toPoint());
    event->accept(); // handled here: the picture box beneath must not open the popup a second time
}

void StretchView::resizeEvent(QResizeEvent*) {
    scaled_ = QPixmap();
}
