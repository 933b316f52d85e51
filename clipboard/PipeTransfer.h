// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clipboard/IncomingText.h"

#include <QByteArray>
#include <chrono>

// One clipboard transfer through a pipe, moved on in small steps by an event loop that polls the
// descriptor, so that a peer that stops reading or writing holds up nothing but this transfer.
// Both ends own their descriptor, are non-blocking, and close it when they are destroyed.
class PipeTransfer {
public:
    using Clock = std::chrono::steady_clock;
    enum class State { Running, Done, Failed };

    PipeTransfer(const PipeTransfer&) = delete;
    PipeTransfer& operator=(const PipeTransfer&) = delete;
    ~PipeTransfer();

    int fd() const { return fd_; }
    State state() const { return state_; }
    // Fails the transfer when no byte has moved since `limit` before `now`.
    void checkStall(Clock::time_point now, std::chrono::milliseconds limit);
    // When checkStall() would fail it if nothing moves before.
    Clock::time_point stallDeadline(std::chrono::milliseconds limit) const { return lastProgress_ + limit; }

protected:
    explicit PipeTransfer(int fd);
    void finish(State state);
    int fd_;
    State state_ = State::Running;
    Clock::time_point lastProgress_;
};

// Reads what the other side writes until it closes its end.
class PipeReader : public PipeTransfer {
public:
    explicit PipeReader(int fd) : PipeTransfer(fd) {}
    virtual ~PipeReader() = default;
    // Reads what is there now (call when the descriptor is readable).
    void readAvailable();
    // The bytes read; never null once Done, also when nothing came.
    const QByteArray& data() const { return data_; }

protected:
    // Takes each piece as it is read; keeps it by default.
    virtual void received(QByteArrayView piece) { data_.append(piece); }

private:
    QByteArray data_;
};

// Reads a text, decoding each piece as it comes, so that its bytes are never held whole.
class PipeTextReader : public PipeReader {
public:
    PipeTextReader(int fd, IncomingText text) : PipeReader(fd), text_(std::move(text)) {}
    // The whole text once Done (never null); call once.
    QString takeText() { return text_.finish(); }

protected:
    void received(QByteArrayView piece) override { text_.add(piece); }

private:
    IncomingText text_;
};

// Writes a buffer to a reader, then closes the pipe.
class PipeWriter : public PipeTransfer {
public:
    PipeWriter(int fd, QByteArray data);
    // Writes what the pipe takes now (call when the descriptor is writable).
    void writeAvailable();

private:
    QByteArray data_;
    qsizetype written_ = 0;
};
