// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/PipeTransfer.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

// The non-blocking pipe ends the Wayland reader moves a transfer with: whole data across the
// pipe's buffer size, an empty transfer, a peer that stalls and one that goes away.
namespace {
using namespace std::chrono_literals;
using State = PipeTransfer::State;

struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) read = fds[0], write = fds[1];
    }
};

bool ready(int fd, short events) {
    pollfd p{fd, events, 0};
    return poll(&p, 1, 1000) == 1;
}

// Moves both ends in turn, as the reader's loop does, until neither runs.
void pump(PipeReader& reader, PipeWriter& writer) {
    while (reader.state() == State::Running || writer.state() == State::Running) {
        if (writer.state() == State::Running && ready(writer.fd(), POLLOUT)) writer.writeAvailable();
        if (reader.state() == State::Running && ready(reader.fd(), POLLIN)) reader.readAvailable();
    }
}
} // namespace

TEST(PipeTransfer, MovesWholeDataOfEverySizeAcrossThePipeBuffer) {
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(65536), qsizetype(5 << 20)}) {
        QByteArray data(size, '\0');
        for (qsizetype i = 0; i < size; ++i)
            data[i] = static_cast<char>(i * 7);
        Pipe p;
        PipeReader reader(p.read);
        PipeWriter writer(p.write, data);
        pump(reader, writer);
        EXPECT_EQ(writer.state(), State::Done) << size;
        ASSERT_EQ(reader.state(), State::Done) << size;
        EXPECT_FALSE(reader.data().isNull()) << "an empty transfer is an empty text, not none";
        EXPECT_EQ(reader.data(), data) << size;
    }
}

TEST(PipeTransfer, AReaderGivesUpOnlyAfterTheLimitWithoutProgress) {
    Pipe p;
    PipeReader reader(p.read);
    ASSERT_EQ(write(p.write, "abc", 3), 3);
    reader.readAvailable();
    const auto now = PipeTransfer::Clock::now();
    reader.checkStall(now + 1900ms, 2000ms);
    EXPECT_EQ(reader.state(), State::Running);
    EXPECT_LE(reader.stallDeadline(2000ms), now + 2000ms);
    reader.checkStall(now + 2100ms, 2000ms);
    EXPECT_EQ(reader.state(), State::Failed);
    EXPECT_EQ(reader.fd(), -1);
    close(p.write);
}

TEST(PipeTransfer, AWriterWhoseReaderWentAwayFailsWithoutEndingTheProgram) {
    // The reader's thread blocks SIGPIPE; so does this test, or the write would end it.
    sigset_t pipeSignal, old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    Pipe p;
    close(p.read);
    PipeWriter writer(p.write, QByteArray(100000, 'x'));
    writer.writeAvailable();
    EXPECT_EQ(writer.state(), State::Failed);
    timespec zero{};
    sigtimedwait(&pipeSignal, nullptr, &zero); // the pending signal goes with the test
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

TEST(PipeTransfer, AWriterToAReaderThatNeverReadsStallsAndGivesUp) {
    Pipe p;
    PipeWriter writer(p.write, QByteArray(1 << 20, 'x'));
    writer.writeAvailable(); // fills the pipe, then would block
    EXPECT_EQ(writer.state(), State::Running);
    writer.checkStall(PipeTransfer::Clock::now() + 2500ms, 2000ms);
    EXPECT_EQ(writer.state(), State::Failed);
    close(p.read);
}
