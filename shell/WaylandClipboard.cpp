// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WaylandClipboard.h"

#include "shell/WaylandClipboardReader.h"

// The reader is not owned. ClipboardChoice keeps it in its reader field, which must outlive this
// port.
WaylandClipboard::WaylandClipboard(WaylandClipboardReader* reader, QObject* parent)
    : ClipboardPort(parent), reader_(reader) {
    // Each snapshot wholly replaces the previous one before changed tells listeners to read it.
    connect(reader_, &ClipboardReader::snapshotReady, this, [this](const ClipboardSnapshot& snapshot) {
        snapshot_ = snapshot;
        emit changed();
    });
}

QStringList WaylandClipboard::formats() {
    return snapshot_.formats;
}

QString WaylandClipboard::readText() {
    return snapshot_.text;
}

QImage WaylandClipboard::readImage() {
    return snapshot_.image;
}

void WaylandClipboard::putText(const QString& text) {
    reader_->putText(text);
}

void WaylandClipboard::putImage(const QImage& image) {
    reader_->putImage(image);
}

void WaylandClipboard::clear() {
    reader_->clear();
}

// Watching is the reader's business, so the switch is only passed on.
void WaylandClipboard::setWatching(bool on) {
    reader_->setWatching(on);
}
