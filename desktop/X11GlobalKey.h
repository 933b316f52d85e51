// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;
struct xcb_connection_t;

// A key that reaches us from any program on an X11 display: a passive grab on the root window,
// on a small xcb connection of our own, read through the event loop without ever waiting on it.
// The grab covers the key with and without Num Lock and Caps Lock on.
class X11GlobalKey : public QObject {
    Q_OBJECT
public:
    enum class Result { Grabbed, None, NoDisplay, BadKey, Taken };

    explicit X11GlobalKey(QObject* parent = nullptr);
    ~X11GlobalKey() override;

    // Grabs keys written as "Ctrl+Alt+V" (Qt's portable text; also "Meta", "Shift", "F9"); an
    // empty text grabs nothing. A key held by another program is Taken and grabs nothing.
    Result grab(const QString& keys);
    void release();

    // The X keysym and modifier mask of a key text; false when it names no single usable key.
    static bool parse(const QString& keys, quint32* keysym, quint16* modifiers);

signals:
    // focus: the X window that had the keyboard focus when the key was pressed (the grab itself
    // makes toolkits think they lost it).
    void pressed(quint32 focus);

private:
    void readEvents();

    xcb_connection_t* connection_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    quint32 root_ = 0;
    QList<quint8> keycodes_;
    quint16 modifiers_ = 0;
    quint16 ignored_ = 0; // Caps Lock and Num Lock
};
