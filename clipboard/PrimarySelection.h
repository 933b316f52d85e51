// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clipboard/ClipboardSnapshot.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class ClipboardReader;

// The primary selection (what is selected with the mouse) as a source of texts: read by the
// same reader as the clipboard, with its secret and size rules, and taken only once it has
// stayed the same for half a second, so that a selection being dragged is not taken at every
// step. Read where the clipboard is read: through Wayland data control when the compositor
// offers it, else through X11's PRIMARY.
class PrimarySelection : public QObject {
    Q_OBJECT
public:
    enum class Source { None, X11, Wayland };
    // Where this desktop lets the primary selection be watched from. A compositor whose data
    // control lacks the primary selection offers none, even with XWayland: the clipboard is read
    // from Wayland there, and XWayland's PRIMARY would see only X11 programs' selections.
    static Source offered();

    explicit PrimarySelection(QObject* parent = nullptr);
    ~PrimarySelection() override;

    // Starts watching; false when this desktop offers no primary selection to watch.
    bool start();
    void stop();
    bool watching() const { return reader_ != nullptr; }

    // What the reader delivers (tests feed it directly).
    void take(const ClipboardSnapshot& snapshot);

    static constexpr int kSettleMs = 500;
    // Tests shorten the wait.
    void setSettleMs(int ms) { timer_.setInterval(ms); }

signals:
    // A text selected and left alone for kSettleMs, not the same as the one taken before.
    void textSettled(const QString& text);

private:
    void settle();

    std::unique_ptr<ClipboardReader> reader_;
    QTimer timer_;
    QString pending_;
    QString lastTaken_;
};
