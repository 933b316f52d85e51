// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/wayland/WaylandClipboardReader.h"

#include "clipboard/ClipboardPort.h"
#include "clipboard/IncomingPicture.h"
#include "clipboard/wayland/WaylandSession.h"

#include <QMetaObject>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

WaylandClipboardReader::WaylandClipboardReader(QObject* parent, Selection watched)
    : ClipboardReader(parent), watched_(watched) {}

WaylandClipboardReader::~WaylandClipboardReader() {
    stop();
}

QString WaylandClipboardReader::name() const {
    return watched_ == Selection::Primary ? QStringLiteral("Wayland data-control (primary selection)")
                                          : QStringLiteral("Wayland data-control");
}

// Returns true at once when a session already exists, so a second start() is harmless. The order
// of steps matters: the session connects first, then the wake descriptor is made, and the thread
// is started last, because run() reads both session_ and wakeFd_. If any step fails, the local
// session is destroyed when the function returns.
bool WaylandClipboardReader::start() {
    if (session_) return true;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return false;
    // The picture formats Qt can decode are looked up once, here, not first on the reader thread.
    ClipboardFormats::isImage(QStringLiteral("image/png"));
    IncomingPicture::allowLargePictures();
    auto session = std::make_unique<WaylandSession>(
        [this](const ClipboardSnapshot& snapshot) {
            QMetaObject::invokeMethod(
                this, [this, snapshot] { emit snapshotReady(snapshot); }, Qt::QueuedConnection);
        },
        watched_);
    if (!session->connect()) return false;
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) return false;
    protocol_ = session->control().protocolName();
    session_ = std::move(session);
    // This is reset without the lock because no thread runs yet; it lets start() work again after
    // stop().
    stopping_ = false;
    thread_ = std::thread(&WaylandClipboardReader::run, this);
    return true;
}

// Does nothing when never started. The thread is joined before the session is reset, because run()
// uses the session until it returns; the wake descriptor is closed only after the join for the
// same reason.
void WaylandClipboardReader::stop() {
    if (!session_) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    if (thread_.joinable()) thread_.join();
    session_.reset();
    close(wakeFd_);
    wakeFd_ = -1;
}

// Commands are dropped while there is no session. Queued ones run on the reader thread in the
// order they were posted, at the top of the next loop pass.
void WaylandClipboardReader::post(std::function<void(WaylandSession&)> command) {
    if (!session_) return;
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    wake();
}

// Each write adds to the eventfd counter; the single read in run() resets it, so several posts
// cost one wake-up.
void WaylandClipboardReader::wake() {
    const uint64_t one = 1;
    // Fails only when the counter is full, and a full counter wakes the thread all the same.
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

void WaylandClipboardReader::putText(const QString& text) {
    post([text](WaylandSession& s) { s.putText(text); });
}

void WaylandClipboardReader::putImage(const QImage& image) {
    // Encoded on the reader's thread: a large picture takes a while to compress.
    post([image](WaylandSession& s) { s.putImage(image); });
}

void WaylandClipboardReader::setWatching(bool on) {
    post([on](WaylandSession& s) { s.setWatching(on); });
}

void WaylandClipboardReader::clear() {
    post([](WaylandSession& s) { s.clear(); });
}

void WaylandClipboardReader::run() {
    // A program that closes its end of our pipe early must fail the write, not end the process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    WaylandSession& session = *session_;
    wl_display* display = session.control().display();
    const int displayFd = wl_display_get_fd(display);
    std::vector<pollfd> fds;
    for (;;) {
        // Commands are taken under the lock and run outside it, so post() never waits for a slow
        // command such as encoding a picture.
        std::vector<std::function<void(WaylandSession&)>> commands;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            commands.swap(commands_);
        }
        for (auto& command : commands)
            command(session);

        bool failed = false;
        // libwayland refuses prepare_read while events are queued, so those are dispatched first.
        // Once it succeeds, every path must end in exactly one read_events or cancel_read, and
        // each break below does so.
        while (!failed && wl_display_prepare_read(display) != 0)
            failed = wl_display_dispatch_pending(display) < 0;
        if (failed) break;
        bool unsent = false;
        // EAGAIN means the socket is full; the rest is sent on a later pass, so the display is
        // also polled for POLLOUT.
        if (wl_display_flush(display) < 0) {
            if (errno != EAGAIN) {
                wl_display_cancel_read(display);
                break;
            }
            unsent = true;
        }
        fds.clear();
        // Slot 0 holds the display and slot 1 the wake descriptor; the session appends its own
        // descriptors from slot 2, which is what handlePolled receives.
        fds.push_back({displayFd, static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0});
        fds.push_back({wakeFd_, POLLIN, 0});
        session.addPollFds(fds);
        const int ready = poll(fds.data(), fds.size(), session.pollTimeout(PipeTransfer::Clock::now()));
        if (ready < 0 && errno != EINTR) {
            wl_display_cancel_read(display);
            break;
        }
        // An error or hang-up also goes to read_events, so that it reports the failure and the
        // loop ends.
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
            if (wl_display_read_events(display) < 0) break;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0) break;
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            uint64_t count;
            [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
        }
        if (ready > 0) session.handlePolled(fds.data() + 2, fds.size() - 2);
        // This runs on every pass, including a poll that only timed out.
        session.checkStalls(PipeTransfer::Clock::now());
        if (session.finished()) break;
    }
    // The error is nonzero only when the connection itself failed, so an ordinary stop() prints
    // nothing.
    if (const int error = wl_display_get_error(display))
        std::fprintf(stderr,
                     "zepaclip: the Wayland connection failed (%s); clipboard changes "
                     "are no longer seen\n",
                     std::strerror(error));
}
