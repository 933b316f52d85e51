// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// A signal handler is given nothing but the signal's number: the pipe's end must be at this scope.
volatile sig_atomic_t writeEnd = -1;

extern "C" void onSignal(int number) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a request to end; dropping this one loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}
} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (writeEnd >= 0 || ::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    writeEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPending);

    const int numbers[] = {SIGTERM, SIGINT, SIGHUP};
    for (int i = 0; i < 3; ++i) {
        Saved& s = saved_[i];
        s.number = numbers[i];
        ::sigaction(s.number, nullptr, &s.previous);
        if (s.number == SIGHUP && s.previous.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        s.replaced = ::sigaction(s.number, &action, nullptr) == 0;
    }
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) return;
    for (const Saved& s : saved_) {
        if (s.replaced) ::sigaction(s.number, &s.previous, nullptr);
    }
    writeEnd = -1;
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void TerminationSignals::readPending() {
    unsigned char bytes[16];
    const ssize_t n = ::read(pipe_[0], bytes, sizeof bytes);
    for (ssize_t i = 0; i < n; ++i)
        emit received(bytes[i]);
}
