// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/PrimarySelection.h"

#include "clipboard/wayland/WaylandClipboardReader.h"
#include "clipboard/wayland/WaylandDataControl.h"
#include "clipboard/x11/X11ClipboardReader.h"

#include <QGuiApplication>

PrimarySelection::PrimarySelection(QObject* parent) : QObject(parent) {
    // The timer is single-shot and restarted by each take, so a text is settled only after
    // kSettleMs with no newer snapshot.
    timer_.setSingleShot(true);
    timer_.setInterval(kSettleMs);
    connect(&timer_, &QTimer::timeout, this, &PrimarySelection::settle);
}

PrimarySelection::~PrimarySelection() {
    stop();
}

PrimarySelection::Source PrimarySelection::offered() {
    // The same order as the clipboard's reader is chosen in.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        const WaylandDataControl::Offered wayland = WaylandDataControl::probe();
        // Data control without the primary selection gives None rather than falling back to X11,
        // where only X11 programs' selections would be seen.
        if (wayland.dataControl) return wayland.primary ? Source::Wayland : Source::None;
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return Source::X11;
    return Source::None;
}

bool PrimarySelection::start() {
    // When already watching, a second start keeps the running reader.
    if (reader_) return true;
    std::unique_ptr<ClipboardReader> reader;
    switch (offered()) {
    case Source::Wayland:
        reader =
            std::make_unique<WaylandClipboardReader>(nullptr, WaylandClipboardReader::Selection::Primary);
        break;
    case Source::X11:
        reader = std::make_unique<X11ClipboardReader>(nullptr, QByteArrayLiteral("PRIMARY"));
        break;
    case Source::None:
        return false;
    }
    // A reader that cannot start is destroyed on return, and watching() stays false.
    if (!reader->start()) return false;
    connect(reader.get(), &ClipboardReader::snapshotReady, this, &PrimarySelection::take);
    reader_ = std::move(reader);
    return true;
}

void PrimarySelection::stop() {
    timer_.stop();
    // The pending text is dropped so that nothing read before stopping is emitted afterwards.
    // lastTaken_ is kept, so the same text is not emitted again after a restart.
    pending_.clear();
    if (reader_) reader_->stop();
    reader_.reset();
}

void PrimarySelection::take(const ClipboardSnapshot& snapshot) {
    // A secret, a selection without text or an empty one leaves nothing to take: what was
    // pending goes too, since the selection has moved on from it.
    const bool secret = ClipboardSnapshot::isSecret(snapshot.passwordHint);
    if (secret || snapshot.textFormat.isEmpty() || snapshot.text.isEmpty()) {
        timer_.stop();
        pending_.clear();
        return;
    }
    pending_ = snapshot.text;
    timer_.start();
}

void PrimarySelection::settle() {
    // A text equal to the last one taken is dropped. Selecting "abc", then "abd", then "abc" emits
    // all three, but selecting "abc" twice in a row emits it once.
    if (pending_.isEmpty() || pending_ == lastTaken_) return;
    lastTaken_ = pending_;
    pending_.clear();
    emit textSettled(lastTaken_);
}
