// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A fuzz input read from the front in small fields, so that a seed can be written by hand (see
// each target's corpus). Reading past the end gives zeros and empty fields.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t u16() {
        const std::uint16_t low = byte();
        return std::uint16_t(low | byte() << 8);
    }
    std::uint32_t u32() {
        const std::uint32_t low = u16();
        return low | std::uint32_t(u16()) << 16;
    }
    // A field of up to 255 bytes: its length in one byte, then the bytes.
    QByteArray chunk() { return take(byte()); }
    // A field of up to 65535 bytes: its length in two bytes, then the bytes.
    QByteArray chunk16() { return take(u16()); }
    QByteArray rest() { return take(size_ - at_); }
    // UTF-16 code units as they come, lone surrogates included.
    static QString utf16(const QByteArray& bytes) {
        return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
    }

private:
    QByteArray take(std::size_t n) {
        if (n > size_ - at_) n = size_ - at_;
        QByteArray out(reinterpret_cast<const char*>(data_ + at_), qsizetype(n));
        at_ += n;
        return out;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Qt's warnings about bad input (a sheet it cannot parse, a broken picture) come here by the
// thousand and would only fill the log. Fatal ones still end the run.
inline void quietQt() {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

// A check that holds for every input; a failure is reported like a crash, with the input kept.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);              \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
