// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clipboard/IncomingText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// One content an X11 owner hands over in answer to a conversion, apart from any connection: whole
// in one property, or in pieces (INCR) after a property that announces them. A text is decoded
// as its pieces come; anything else is kept as bytes.
class X11Transfer {
public:
    // A property as read: its type, its unit (8, 16 or 32 bits) and its bytes.
    struct Property {
        std::uint32_t type = 0;
        std::uint8_t format = 0;
        QByteArrayView value;
    };
    enum class State { Waiting, Pieces, Done, Failed };
    // The decoder for a text the owner answered with this type.
    using TextDecoder = std::function<IncomingText(std::uint32_t type)>;

    // A text transfer when textDecoder is given. Pieces beyond maxBytes in all fail the transfer.
    X11Transfer(std::uint32_t incrAtom, qsizetype maxBytes, TextDecoder textDecoder = {});

    // The property the owner answered the conversion with (a refusal is fail()).
    void answered(const Property& property);
    // The next piece of an INCR transfer; the empty piece ends it.
    void piece(const Property& property);
    // The owner refused, or its property could not be read whole.
    void fail() { state_ = State::Failed; }

    State state() const { return state_; }
    // The owner chose to send pieces (stays so once the transfer ends).
    bool incremental() const { return incremental_; }
    std::uint32_t type() const { return type_; }
    std::uint8_t format() const { return format_; }
    // Done, and what came are bytes: a list of numbers where bytes belong is junk.
    bool gaveBytes() const { return state_ == State::Done && (format_ == 8 || (format_ == 0 && !received_)); }
    // The bytes that came (not for a text); null when none came.
    const QByteArray& data() const { return data_; }
    QByteArray takeData() { return std::move(data_); }
    // The text, never null (nothing decoded is an empty text). Call once.
    QString takeText();

private:
    bool receive(const Property& property);

    std::uint32_t incrAtom_;
    qsizetype maxBytes_;
    TextDecoder textDecoder_;
    State state_ = State::Waiting;
    bool incremental_ = false;
    qsizetype announced_ = -1; // the size announced for the pieces: a lower bound, maybe a lie
    qsizetype size_ = 0;       // what has come of them
    bool received_ = false;    // a piece (or the whole) has come
    std::uint32_t type_ = 0;
    std::uint8_t format_ = 0;
    QByteArray data_;
    std::optional<IncomingText> text_;
};
