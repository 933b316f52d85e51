// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/x11/X11Transfer.h"

#include <algorithm>
#include <cstring>

namespace {
// What is reserved ahead for announced bytes: an announcement may be a lie.
constexpr qsizetype kMaxReserved = qsizetype(64) << 20;
} // namespace

X11Transfer::X11Transfer(std::uint32_t incrAtom, qsizetype maxBytes, TextDecoder textDecoder)
    : incrAtom_(incrAtom), maxBytes_(maxBytes), textDecoder_(std::move(textDecoder)) {}

void X11Transfer::answered(const Property& property) {
    if (state_ != State::Waiting) return;
    if (property.type == incrAtom_) {
        // Deleting the property (done by the read) asks for the first piece. The announced size is
        // only a lower bound, and may be a lie: what is reserved for it is capped.
        incremental_ = true;
        state_ = State::Pieces;
        if (property.format == 32 && property.value.size() >= 4) {
            std::uint32_t size = 0;
            std::memcpy(&size, property.value.data(), 4);
            announced_ = qsizetype(size);
        }
        return;
    }
    receive(property);
    state_ = property.type != 0 ? State::Done : State::Failed;
}

void X11Transfer::piece(const Property& property) {
    if (state_ != State::Pieces) return;
    if (property.value.isEmpty()) {
        state_ = State::Done;
        // What was reserved ahead or grown for pieces to come goes: the bytes are held while the
        // picture is decoded, and no more than they need.
        data_.squeeze();
        return;
    }
    size_ += property.value.size();
    if (size_ > maxBytes_ || !receive(property)) state_ = State::Failed;
}

// Takes the content of a property, or one piece of it; false when the pieces disagree on their unit.
bool X11Transfer::receive(const Property& property) {
    if (!received_) {
        received_ = true;
        type_ = property.type;
        format_ = property.format;
        if (textDecoder_ && format_ == 8) {
            text_.emplace(textDecoder_(type_));
            if (announced_ > 0) text_->expect(announced_);
        } else if (!textDecoder_ && announced_ > 0) {
            data_.reserve(std::min(announced_, kMaxReserved));
        }
    } else if (format_ != property.format) {
        return false;
    }
    if (text_)
        text_->add(property.value);
    else if (!textDecoder_)
        data_.append(property.value.data(), property.value.size());
    return true;
}

QString X11Transfer::takeText() {
    if (!text_) return QStringLiteral("");
    QString text = text_->finish();
    text_.reset();
    return text;
}
