// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Drives a modal dialog from inside its own event loop: open() must end in exec() (directly or
// through a handler); act runs on the dialog once it is modal. A guard closes a dialog that is
// still open after a while, so a failing test cannot hang.
inline void whileModal(const std::function<void()>& open, const std::function<void(QDialog&)>& act) {
    QTimer actTimer;
    actTimer.setSingleShot(true);
    QObject::connect(&actTimer, &QTimer::timeout, [&act] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) act(*d);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(-1);
    });
    actTimer.start(0);
    guard.start(10000);
    open();
}

// Keeps handling events until cond() holds or a few seconds have passed.
inline bool waitUntil(const std::function<bool()>& cond, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
