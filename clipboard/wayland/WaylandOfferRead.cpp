// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/wayland/WaylandOfferRead.h"

#include "clipboard/ClipboardPort.h"
#include "clipboard/IncomingPicture.h"

namespace {
const QString kPasswordHint = QStringLiteral("x-kde-passwordManagerHint");
} // namespace

// Parts are listed hint first, then text, then image, each only if offered. The image part is
// added only when pictures is true.
WaylandOfferRead::WaylandOfferRead(const QStringList& formats, bool pictures) {
    snapshot_.formats = formats;
    if (formats.contains(kPasswordHint)) parts_.emplace_back(Part::Hint, kPasswordHint);
    snapshot_.textFormat = ClipboardFormats::bestTextFormat(formats);
    if (!snapshot_.textFormat.isEmpty()) parts_.emplace_back(Part::Text, snapshot_.textFormat);
    if (pictures) snapshot_.imageFormat = ClipboardFormats::bestImageFormat(formats);
    if (!snapshot_.imageFormat.isEmpty()) parts_.emplace_back(Part::Image, snapshot_.imageFormat);
}

// A text part gets a reader that decodes its format; hint and image parts collect raw bytes.
std::unique_ptr<PipeReader> WaylandOfferRead::reader(int fd) const {
    const auto& [part, format] = parts_[next_];
    if (part == Part::Text) return std::make_unique<PipeTextReader>(fd, IncomingText::forFormat(format));
    return std::make_unique<PipeReader>(fd);
}

void WaylandOfferRead::partRead(PipeReader& reader) {
    switch (parts_[next_].first) {
    case Part::Hint:
        snapshot_.passwordHint = reader.data();
        break;
    case Part::Text:
        // This static_cast holds because reader() made a PipeTextReader for every Text part.
        snapshot_.text = static_cast<PipeTextReader&>(reader).takeText();
        break;
    case Part::Image:
        imageBytes_ = reader.data();
        break;
    }
    ++next_;
    // The hint is fetched first: a password manager's secret is never read at all.
    if (ClipboardSnapshot::isSecret(snapshot_.passwordHint)) {
        snapshot_.textFormat.clear();
        snapshot_.imageFormat.clear();
        // Moving next_ to the end stops the sequence, so the text and image parts are never read.
        next_ = parts_.size();
    }
}

// An unreadable offer keeps its formats and loses all content. The snapshot is moved out, so
// finish() is meant to be called once.
ClipboardSnapshot WaylandOfferRead::finish(bool readable) {
    ClipboardSnapshot snapshot = std::move(snapshot_);
    if (readable) {
        // Decoded here, on the reader's thread, so that the window thread never spends time on it.
        if (!imageBytes_.isEmpty()) snapshot.image = IncomingPicture::decode(std::move(imageBytes_));
    } else {
        snapshot.text = QString();
        snapshot.image = QImage();
        snapshot.passwordHint = QByteArray();
    }
    return snapshot;
}
