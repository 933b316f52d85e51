// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/PipeTransfer.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

PipeTransfer::PipeTransfer(int fd) : fd_(fd), lastProgress_(Clock::now()) {
    const int flags = fcntl(fd_, F_GETFL);
    // Failing here closes the descriptor and leaves the transfer not Running, so neither loop
    // below ever reads or writes it in blocking mode.
    if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_NONBLOCK) < 0) finish(State::Failed);
}

PipeTransfer::~PipeTransfer() {
    if (fd_ >= 0) close(fd_);
}

void PipeTransfer::finish(State state) {
    state_ = state;
    // The descriptor is set to -1 after closing, so the destructor never closes it a second time.
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void PipeTransfer::checkStall(Clock::time_point now, std::chrono::milliseconds limit) {
    if (state_ == State::Running && now - lastProgress_ >= limit) finish(State::Failed);
}

void PipeReader::readAvailable() {
    char buffer[64 * 1024];
    while (state_ == State::Running) {
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            received(QByteArrayView(buffer, n));
            // Only bytes that move count as progress, so checkStall measures from the last piece
            // rather than from the start.
            lastProgress_ = Clock::now();
        } else if (n == 0) {
            // End of file: an empty transfer still yields a non-null empty array.
            if (data_.isNull()) data_ = QByteArray("");
            finish(State::Done);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return;
        } else if (errno != EINTR) {
            finish(State::Failed);
        }
    }
}

PipeWriter::PipeWriter(int fd, QByteArray data) : PipeTransfer(fd), data_(std::move(data)) {}

void PipeWriter::writeAvailable() {
    while (state_ == State::Running) {
        // Everything is written, and closing our end tells the reader the data is over. Empty data
        // finishes on the first call.
        if (written_ >= data_.size()) {
            finish(State::Done);
            return;
        }
        // A reader that went away makes the write fail with EPIPE; its signal is blocked on the
        // thread that writes (see the reader's thread), so it must not end the program.
        const ssize_t n = write(fd_, data_.constData() + written_, data_.size() - written_);
        if (n > 0) {
            written_ += n;
            lastProgress_ = Clock::now();
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else if (!(n < 0 && errno == EINTR)) {
            // A write of zero bytes, or any error other than EINTR, fails the transfer; EINTR just
            // tries again.
            finish(State::Failed);
        }
    }
}
