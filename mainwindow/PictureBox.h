// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QImage>
#include <QPixmap>

// The picture box: paints its picture at its own size from the inner top-left corner and cuts
// off whatever does not fit. No scrolling, no centring.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& image);
    void clearPicture() { setPicture(QImage()); }
    // The picture to show is still being written: the box says so instead.
    void setBusy(bool busy);
    bool busy() const { return busy_; }

signals:
    void mousePressed(Qt::MouseButton button, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    bool busy_ = false;
};

// The stretch view: shows its picture stretched to its whole rectangle, aspect ratio not kept.
class StretchView : public QWidget {
    Q_OBJECT
public:
    explicit StretchView(QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& image);

signals:
    void mousePressed(Qt::MouseButton button, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage picture_;
    QPixmap scaled_; // the picture at the view's size, made when first painted
};
