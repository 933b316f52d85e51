// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Real input events for widget tests, delivered the way the window system's would be: straight to
// the widget that would have the focus.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace WidgetInput {

inline void mouse(QEvent::Type type, QWidget* w, Qt::MouseButton button, QPoint at = {5, 5}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void press(QWidget* w, Qt::MouseButton button, QPoint at = {5, 5}) {
    mouse(QEvent::MouseButtonPress, w, button, at);
}

inline void click(QWidget* w, Qt::MouseButton button, QPoint at = {5, 5}) {
    mouse(QEvent::MouseButtonPress, w, button, at);
    mouse(QEvent::MouseButtonRelease, w, button, at);
}

inline void move(QWidget* w, QPoint at = {3, 3}) {
    QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

// The key that types c on a US keyboard where there is one; the text carries the character itself.
inline int keyFor(QChar c) {
    const char16_t u = c.toUpper().unicode();
    if (u >= u'A' && u <= u'Z') return Qt::Key_A + (u - u'A');
    if (u >= u'0' && u <= u'9') return Qt::Key_0 + (u - u'0');
    return Qt::Key_unknown;
}

// Types text one character at a time.
inline void type(QWidget* w, const QString& text) {
    for (QChar c : text)
        key(w, keyFor(c), {}, c);
}

// Waits (processing events) until the window is active; false after two seconds.
inline bool waitActive(QWidget* w) {
    QElapsedTimer t;
    t.start();
    while (!w->isActiveWindow() && t.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return w->isActiveWindow();
}

} // namespace WidgetInput
