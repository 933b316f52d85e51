// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

// SIGTERM (logout, shutdown, kill), SIGINT (Ctrl+C in a terminal) and SIGHUP (the session or
// terminal went away) reach the event loop as a Qt signal, so the program ends through its own
// shutdown instead of dying with its picture cache on disk and its icon in the tray. The handler
// only writes a byte into a pipe; a notifier reads it on the UI thread. SIGHUP that the starter
// ignored (nohup) stays ignored. One instance at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override; // the earlier handlers come back

    bool active() const { return notifier_ != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readPending();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct Saved {
        int number;
        bool replaced;
        struct sigaction previous;
    };
    Saved saved_[3] = {};
};
