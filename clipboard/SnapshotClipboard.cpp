// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/SnapshotClipboard.h"

SnapshotClipboard::SnapshotClipboard(std::unique_ptr<ClipboardReader> reader, ClipboardWriter* writer,
                                     QObject* parent)
    : ClipboardPort(parent), reader_(std::move(reader)) {
    if (!writer) {
        ownWriter_ = std::make_unique<QtClipboardWriter>();
        writer = ownWriter_.get();
    }
    writer_ = writer;
    connect(reader_.get(), &ClipboardReader::snapshotReady, this, &SnapshotClipboard::take);
}

SnapshotClipboard::~SnapshotClipboard() {
    reader_->stop();
}

namespace {
// A window this far behind has stopped; the oldest changes go first.
constexpr qsizetype kMaxWaiting = 100;
} // namespace

void SnapshotClipboard::take(const ClipboardSnapshot& snapshot) {
    waiting_.append(snapshot);
    if (waiting_.size() > kMaxWaiting) waiting_.removeFirst();
    if (!advancing_) advance();
}

// The next snapshot becomes current once the notice of this one has been handled: that notice is
// posted during changed(), so the call posted after it runs after it.
void SnapshotClipboard::advance() {
    advancing_ = !waiting_.isEmpty();
    if (!advancing_) return;
    snapshot_ = waiting_.takeFirst();
    emit changed();
    QMetaObject::invokeMethod(this, &SnapshotClipboard::advance, Qt::QueuedConnection);
}

QStringList SnapshotClipboard::formats() {
    return snapshot_.formats;
}

// Decoded by the reader; whoever keeps it shares it, so a large text is never copied here.
QString SnapshotClipboard::readText() {
    return snapshot_.text;
}

QImage SnapshotClipboard::readImage() {
    return snapshot_.image;
}

void SnapshotClipboard::putText(const QString& text) {
    writer_->putText(text);
}

void SnapshotClipboard::putImage(const QImage& image) {
    writer_->putImage(image);
}

void SnapshotClipboard::clear() {
    writer_->clear();
}

void SnapshotClipboard::setWatching(bool on) {
    reader_->setWatching(on);
}
