/*
 * A clipboard port over a reader that delivers whole snapshots from its own thread. The port owns
 * the reader and stops it before it is destroyed. Reads answer from the newest snapshot, and its
 * text is decoded at most once per snapshot. Writes go through Qt's clipboard, and setWatching
 * starts or stops the reader.
 */
#include "shell/SnapshotClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

SnapshotClipboard::SnapshotClipboard(std::unique_ptr<ClipboardReader> reader, QObject* parent)
    : ClipboardPort(parent), reader_(std::move(reader)) {
    connect(reader_.get(), &ClipboardReader::snapshotReady, this, &SnapshotClipboard::take);
}

SnapshotClipboard::~SnapshotClipboard() {
    reader_->stop();
}

// A new snapshot drops the cached text, so the next readText decodes this snapshot's bytes.
void SnapshotClipboard::take(const ClipboardSnapshot& snapshot) {
    snapshot_ = snapshot;
    text_ = QString();
    textDecoded_ = false;
    emit changed();
}

QStringList SnapshotClipboard::formats() {
    return snapshot_.formats;
}

// Decodes on the first call only. Later calls return the cached string until take brings another
// snapshot.
QString SnapshotClipboard::readText() {
    if (!textDecoded_) {
        text_ = snapshot_.text.isNull() ? QString() : QString::fromUtf8(snapshot_.text);
        // Text that was offered but is empty becomes an empty, non-null string, so callers can
        // tell it from no text at all.
        if (!snapshot_.text.isNull() && text_.isNull()) text_ = QStringLiteral("");
        // The raw bytes are released once decoded; the cached string serves every later call.
        snapshot_.text = QByteArray();
        textDecoded_ = true;
    }
    return text_;
}

QImage SnapshotClipboard::readImage() {
    return snapshot_.image;
}

void SnapshotClipboard::putText(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void SnapshotClipboard::putImage(const QImage& image) {
    QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}

void SnapshotClipboard::clear() {
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

void SnapshotClipboard::setWatching(bool on) {
    // Started again, the reader ignores what was copied meanwhile, as the switch promises.
    if (on)
        reader_->start();
    else
        reader_->stop();
}
