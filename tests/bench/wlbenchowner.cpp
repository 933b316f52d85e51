// SPDX-License-Identifier: GPL-3.0-or-later
// A Wayland clipboard owner for the benchmark: puts texts on the clipboard through data control
// (no focus needed) and serves them, counting every transfer a reader asks for. It takes the
// same commands as the X11 owner, benchowner, and feeds the same texts, so that the two desktops
// are measured with one feed:
//   texts N MS PREFIX   own N distinct texts, one every MS milliseconds (absolute pace)
//   text WORDS...       own a text (the rest of the line)
//   clear               empty the clipboard
//   reset               zero the counters
//   stats               counters: requests done series_left
//   quit
#include "clipboard/wayland/WaylandDataControl.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <wayland-client.h>

namespace {

std::int64_t nowUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// The X11 owner's texts, byte for byte.
std::string seriesText(const std::string& prefix, int i) {
    char head[64];
    std::snprintf(head, sizeof head, "%s%05d ", prefix.c_str(), i);
    return std::string(head) + "the quick brown fox jumps over the lazy dog, 0123456789";
}

class Owner : public WaylandDataControl::Listener {
public:
    WaylandDataControl control;

    void own(const std::string& text) {
        wl_proxy* source = control.createSource({QStringLiteral("text/plain;charset=utf-8"),
                                                 QStringLiteral("text/plain"), QStringLiteral("UTF8_STRING"),
                                                 QStringLiteral("STRING"), QStringLiteral("TEXT")});
        sources_[source] = text;
        control.setSelection(source);
    }
    void clear() { control.setSelection(nullptr); }

    void tick() {
        while (seriesLeft_ > 0 && nowUs() >= seriesNext_) {
            own(seriesText(seriesPrefix_, seriesIndex_));
            ++seriesIndex_;
            --seriesLeft_;
            seriesNext_ += seriesStepUs_;
        }
    }
    int timeoutMs() const {
        if (seriesLeft_ <= 0) return -1;
        return int(std::max<std::int64_t>(0, (seriesNext_ - nowUs() + 999) / 1000));
    }

    std::string command(const std::string& line) {
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        if (cmd == "texts") {
            int n = 0, ms = 0;
            std::string prefix;
            in >> n >> ms >> prefix;
            seriesLeft_ = n;
            seriesIndex_ = 0;
            seriesPrefix_ = prefix;
            seriesStepUs_ = std::int64_t(ms) * 1000;
            seriesNext_ = nowUs();
            tick();
            return "ok";
        }
        if (cmd == "text") {
            std::string rest;
            std::getline(in, rest);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            own(rest);
            return "ok";
        }
        if (cmd == "clear") {
            seriesLeft_ = 0;
            clear();
            return "ok";
        }
        if (cmd == "reset") {
            requests_ = done_ = 0;
            return "ok";
        }
        if (cmd == "stats") {
            std::ostringstream s;
            s << "ok requests=" << requests_ << " done=" << done_ << " series_left=" << seriesLeft_
              << " now_us=" << nowUs();
            return s.str();
        }
        if (cmd == "quit") return "bye";
        return "error unknown command";
    }

private:
    void selectionChanged(wl_proxy* offer, const QStringList&) override { control.destroyOffer(offer); }
    void sendRequested(wl_proxy* source, const QString&, int fd) override {
        ++requests_;
        auto it = sources_.find(source);
        if (it != sources_.end()) {
            // Short texts fit the pipe's buffer: one write, never blocking for long.
            const std::string& data = it->second;
            if (write(fd, data.data(), data.size()) == ssize_t(data.size())) ++done_;
        }
        close(fd);
    }
    void sourceCancelled(wl_proxy* source) override {
        control.destroySource(source);
        sources_.erase(source);
    }
    void deviceFinished() override { finished = true; }

public:
    bool finished = false;

private:
    std::map<wl_proxy*, std::string> sources_;
    long requests_ = 0, done_ = 0;
    int seriesLeft_ = 0, seriesIndex_ = 0;
    std::int64_t seriesNext_ = 0, seriesStepUs_ = 0;
    std::string seriesPrefix_;
};

} // namespace

int main() {
    // A reader that gives up a text (a newer one came) closes its pipe before we write.
    std::signal(SIGPIPE, SIG_IGN);
    Owner owner;
    if (!owner.control.connect(&owner)) {
        std::fprintf(stderr, "wlbenchowner: no compositor with data control\n");
        return 1;
    }
    wl_display* display = owner.control.display();
    std::string pending;
    while (!owner.finished) {
        owner.tick();
        while (wl_display_prepare_read(display) != 0)
            if (wl_display_dispatch_pending(display) < 0) return 1;
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return 1;
        }
        pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {0, POLLIN, 0}};
        if (poll(fds, 2, owner.timeoutMs()) < 0 && errno != EINTR) {
            wl_display_cancel_read(display);
            return 1;
        }
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            if (wl_display_read_events(display) < 0) return 1;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0) return 1;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buf[4096];
            const ssize_t n = read(0, buf, sizeof buf);
            if (n <= 0) return 0;
            pending.append(buf, std::size_t(n));
            std::size_t nl;
            while ((nl = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                const std::string answer = owner.command(line);
                std::printf("%s\n", answer.c_str());
                std::fflush(stdout);
                if (answer == "bye") return 0;
            }
        }
    }
    return 0;
}
