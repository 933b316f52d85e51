// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QWidget>

// One toolbar icon: its picture stretched to the control, no border until the mouse is over it.
class ToolIcon : public QWidget {
    Q_OBJECT
public:
    ToolIcon(int index, QWidget* parent = nullptr);

    int index() const { return index_; }
    void setPicture(const QIcon& icon);
    const QIcon& picture() const { return picture_; }
    bool hasBorder() const { return border_; }
    void setBorder(bool on);

signals:
    void clicked(int index);
    void mouseMoved(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int index_;
    bool border_ = false;
    QIcon picture_; // holds the 1x and 2x images; painting picks the one for the screen
};

// The toolbar strip; a mouse move over its background reaches the form.
class ToolBarStrip : public QWidget {
    Q_OBJECT
public:
    explicit ToolBarStrip(QWidget* parent = nullptr);

signals:
    void mouseMoved();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};
