// SPDX-License-Identifier: GPL-3.0-or-later
// A clipboard owner for the benchmark: holds the CLIPBOARD selection on its own X connection and
// serves what the harness tells it to, counting every transfer a reader asks for.
//
// It reads one command per line on stdin and answers one line on stdout:
//   text WORDS...             own a text (the rest of the line)
//   textfile PATH             own the text in PATH (UTF-8)
//   png PATH                  own the PNG picture in PATH (offered as image/png only)
//   texts N MS PREFIX [stop]  own N distinct texts, one every MS milliseconds (absolute pace);
//                             with "stop" the series ends at the first transfer a reader completes
//   burst N MS PREFIX         own N distinct texts within MS milliseconds, then answer
//   stall WORDS...            own a text, then answer no request at all (an owner that hangs)
//   clear                     give the selection up
//   reset                     zero the counters
//   stats                     counters (see statsLine)
//   quit
// Times are CLOCK_MONOTONIC microseconds, comparable with other processes on the machine.
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::int64_t nowUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void sleepUntilUs(std::int64_t t) {
    const std::int64_t d = t - nowUs();
    if (d <= 0) return;
    timespec ts{time_t(d / 1000000), long(d % 1000000) * 1000};
    nanosleep(&ts, nullptr);
}

struct Content {
    enum Kind { None, Text, Png } kind = None;
    std::shared_ptr<const std::string> bytes;
    std::int64_t generation = 0;
};

// One transfer in pieces (INCR): the reader deletes the property, we put the next piece.
struct Incr {
    std::shared_ptr<const std::string> bytes;
    std::size_t offset = 0;
    xcb_atom_t type = 0;
    std::int64_t generation = 0;
};

class Owner {
public:
    bool open();
    int run();

private:
    xcb_atom_t atom(const char* name);
    void own(Content::Kind kind, std::shared_ptr<const std::string> bytes);
    void handleEvent(xcb_generic_event_t* ev);
    void handleRequest(const xcb_selection_request_event_t* req);
    void handlePropertyDeleted(const xcb_property_notify_event_t* ev);
    void notify(const xcb_selection_request_event_t* req, xcb_atom_t property);
    bool isDataTarget(xcb_atom_t target) const;
    void transferDone(std::int64_t generation);
    std::string command(const std::string& line);
    std::string statsLine() const;
    void tick();

    xcb_connection_t* c_ = nullptr;
    xcb_window_t win_ = 0;
    xcb_timestamp_t serverTime_ = 0;
    std::size_t chunk_ = 0;
    xcb_atom_t clipboard_ = 0, targets_ = 0, timestamp_ = 0, multiple_ = 0, incr_ = 0, atomAtom_ = 0,
               integer_ = 0, utf8_ = 0, string_ = 0, text_ = 0, plain_ = 0, plainUtf8_ = 0, png_ = 0;
    Content content_;
    bool stalled_ = false; // the current content is never sent, nor its list of formats
    std::int64_t generation_ = 0;
    std::map<std::pair<xcb_window_t, xcb_atom_t>, Incr> incr_transfers_;

    // The running series of "texts".
    int seriesLeft_ = 0, seriesIndex_ = 0;
    std::int64_t seriesNext_ = 0, seriesStepUs_ = 0;
    std::string seriesPrefix_;
    bool seriesStopOnRead_ = false;

    // Counters since the last reset.
    long requests_ = 0;   // transfers of content asked for (TARGETS and TIMESTAMP not counted)
    long done_ = 0;       // transfers completed
    long unanswered_ = 0; // requests a stalled owner left without an answer
    long sets_ = 0;       // ownership changes
    std::int64_t firstDoneUs_ = 0, lastDoneUs_ = 0, lastRequestUs_ = 0;
    std::int64_t lastDoneGen_ = 0;
    std::int64_t resetGen_ = 0;
    std::set<std::int64_t> servedGens_;
};

xcb_atom_t Owner::atom(const char* name) {
    auto cookie = xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c_, cookie, nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    free(r);
    return a;
}

bool Owner::open() {
    int screenNo = 0;
    c_ = xcb_connect(nullptr, &screenNo);
    if (!c_ || xcb_connection_has_error(c_)) return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screenNo; ++i)
        xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;
    win_ = xcb_generate_id(c_);
    const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, win_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, mask);
    clipboard_ = atom("CLIPBOARD");
    targets_ = atom("TARGETS");
    timestamp_ = atom("TIMESTAMP");
    multiple_ = atom("MULTIPLE");
    incr_ = atom("INCR");
    atomAtom_ = XCB_ATOM_ATOM;
    integer_ = XCB_ATOM_INTEGER;
    utf8_ = atom("UTF8_STRING");
    string_ = XCB_ATOM_STRING;
    text_ = atom("TEXT");
    plain_ = atom("text/plain");
    plainUtf8_ = atom("text/plain;charset=utf-8");
    png_ = atom("image/png");
    // Pieces as large as one request may carry, up to 256 KiB, as common toolkits send them.
    const std::size_t maxRequest = std::size_t(xcb_get_maximum_request_length(c_)) * 4;
    chunk_ = std::min<std::size_t>(256 * 1024, maxRequest - 100);

    // A server time for TIMESTAMP answers: the time of a property change on our own window.
    const xcb_atom_t stamp = atom("ZEPA_BENCH_STAMP");
    xcb_change_property(c_, XCB_PROP_MODE_APPEND, win_, stamp, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c_);
    while (xcb_generic_event_t* ev = xcb_wait_for_event(c_)) {
        const bool found = (ev->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (found) serverTime_ = reinterpret_cast<xcb_property_notify_event_t*>(ev)->time;
        free(ev);
        if (found) break;
    }
    return true;
}

void Owner::own(Content::Kind kind, std::shared_ptr<const std::string> bytes) {
    content_.kind = kind;
    content_.bytes = std::move(bytes);
    content_.generation = ++generation_;
    stalled_ = false;
    ++sets_;
    xcb_set_selection_owner(c_, kind == Content::None ? XCB_NONE : win_, clipboard_, XCB_CURRENT_TIME);
    xcb_flush(c_);
}

bool Owner::isDataTarget(xcb_atom_t t) const {
    if (content_.kind == Content::Text)
        return t == utf8_ || t == plainUtf8_ || t == plain_ || t == string_ || t == text_;
    if (content_.kind == Content::Png) return t == png_;
    return false;
}

void Owner::notify(const xcb_selection_request_event_t* req, xcb_atom_t property) {
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = req->time;
    n.requestor = req->requestor;
    n.selection = req->selection;
    n.target = req->target;
    n.property = property;
    xcb_send_event(c_, 0, req->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
}

void Owner::transferDone(std::int64_t generation) {
    ++done_;
    lastDoneUs_ = nowUs();
    if (!firstDoneUs_) firstDoneUs_ = lastDoneUs_;
    lastDoneGen_ = generation;
    servedGens_.insert(generation);
    if (seriesStopOnRead_) seriesLeft_ = 0;
}

void Owner::handleRequest(const xcb_selection_request_event_t* req) {
    const xcb_atom_t property = req->property ? req->property : req->target;
    if (stalled_) {
        ++unanswered_;
        return;
    }
    if (req->selection != clipboard_ || content_.kind == Content::None) return notify(req, XCB_NONE);
    if (req->target == targets_) {
        std::vector<xcb_atom_t> list{targets_, timestamp_};
        if (content_.kind == Content::Text)
            list.insert(list.end(), {utf8_, plainUtf8_, plain_, string_, text_});
        else
            list.push_back(png_);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, req->requestor, property, atomAtom_, 32,
                            std::uint32_t(list.size()), list.data());
        return notify(req, property);
    }
    if (req->target == timestamp_) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, req->requestor, property, integer_, 32, 1,
                            &serverTime_);
        return notify(req, property);
    }
    if (!isDataTarget(req->target)) return notify(req, XCB_NONE);

    ++requests_;
    lastRequestUs_ = nowUs();
    const xcb_atom_t type = req->target == text_ ? utf8_ : req->target;
    const std::string& data = *content_.bytes;
    if (data.size() <= chunk_) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, req->requestor, property, type, 8,
                            std::uint32_t(data.size()), data.data());
        notify(req, property);
        transferDone(content_.generation);
        return;
    }
    // Large content goes in pieces: announce the size, then wait for the reader to delete.
    // Asked every time: a new reader may well get the window id of one that has gone.
    const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_change_window_attributes(c_, req->requestor, XCB_CW_EVENT_MASK, mask);
    const std::uint32_t size = std::uint32_t(data.size());
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, req->requestor, property, incr_, 32, 1, &size);
    incr_transfers_[{req->requestor, property}] = Incr{content_.bytes, 0, type, content_.generation};
    notify(req, property);
}

void Owner::handlePropertyDeleted(const xcb_property_notify_event_t* ev) {
    auto it = incr_transfers_.find({ev->window, ev->atom});
    if (it == incr_transfers_.end()) return;
    Incr& t = it->second;
    const std::size_t n = std::min(chunk_, t.bytes->size() - t.offset);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, ev->window, ev->atom, t.type, 8, std::uint32_t(n),
                        t.bytes->data() + t.offset);
    t.offset += n;
    if (n == 0) { // the empty piece ends the transfer
        transferDone(t.generation);
        incr_transfers_.erase(it);
    }
}

void Owner::handleEvent(xcb_generic_event_t* ev) {
    switch (ev->response_type & 0x7f) {
    case XCB_SELECTION_REQUEST:
        handleRequest(reinterpret_cast<xcb_selection_request_event_t*>(ev));
        break;
    case XCB_SELECTION_CLEAR:
        content_.kind = Content::None;
        break;
    case XCB_PROPERTY_NOTIFY: {
        auto* p = reinterpret_cast<xcb_property_notify_event_t*>(ev);
        if (p->state == XCB_PROPERTY_DELETE) handlePropertyDeleted(p);
        break;
    }
    default:
        break; // errors from readers that went away mid-transfer are of no interest
    }
}

std::string readFile(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    *ok = bool(in);
    return s.str();
}

// Distinct texts of a realistic length: the number first, so every one differs from the last.
std::string seriesText(const std::string& prefix, int i) {
    char head[64];
    std::snprintf(head, sizeof head, "%s%05d ", prefix.c_str(), i);
    return std::string(head) + "the quick brown fox jumps over the lazy dog, 0123456789";
}

std::string Owner::statsLine() const {
    std::int64_t distinct = 0;
    for (std::int64_t g : servedGens_)
        if (g > resetGen_) ++distinct;
    std::ostringstream s;
    s << "ok requests=" << requests_ << " done=" << done_ << " unanswered=" << unanswered_
      << " distinct=" << distinct << " sets=" << sets_ << " first_done_us=" << firstDoneUs_
      << " last_done_us=" << lastDoneUs_ << " last_request_us=" << lastRequestUs_
      << " last_done_gen=" << lastDoneGen_ << " gen=" << generation_ << " series_left=" << seriesLeft_
      << " now_us=" << nowUs();
    return s.str();
}

std::string Owner::command(const std::string& line) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd == "text") {
        std::string rest;
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        own(Content::Text, std::make_shared<const std::string>(rest));
        return "ok gen=" + std::to_string(generation_);
    }
    if (cmd == "stall") {
        std::string rest;
        std::getline(in, rest);
        own(Content::Text, std::make_shared<const std::string>(rest));
        stalled_ = true;
        return "ok gen=" + std::to_string(generation_);
    }
    if (cmd == "textfile" || cmd == "png") {
        std::string path;
        in >> path;
        bool ok = false;
        auto bytes = std::make_shared<const std::string>(readFile(path, &ok));
        if (!ok) return "error cannot read " + path;
        own(cmd == "png" ? Content::Png : Content::Text, std::move(bytes));
        return "ok gen=" + std::to_string(generation_) + " set_us=" + std::to_string(nowUs());
    }
    if (cmd == "texts") {
        int n = 0, ms = 0;
        std::string prefix, stop;
        in >> n >> ms >> prefix >> stop;
        seriesLeft_ = n;
        seriesIndex_ = 0;
        seriesPrefix_ = prefix;
        seriesStepUs_ = std::int64_t(ms) * 1000;
        seriesNext_ = nowUs();
        seriesStopOnRead_ = stop == "stop";
        tick();
        return "ok";
    }
    if (cmd == "burst") {
        int n = 0, ms = 0;
        std::string prefix;
        in >> n >> ms >> prefix;
        const std::int64_t start = nowUs();
        for (int i = 0; i < n; ++i) {
            sleepUntilUs(start + std::int64_t(ms) * 1000 * i / std::max(1, n));
            own(Content::Text, std::make_shared<const std::string>(seriesText(prefix, i)));
        }
        const std::int64_t end = nowUs();
        return "ok start_us=" + std::to_string(start) + " end_us=" + std::to_string(end) +
               " gen=" + std::to_string(generation_);
    }
    if (cmd == "clear") {
        seriesLeft_ = 0;
        own(Content::None, nullptr);
        return "ok";
    }
    if (cmd == "reset") {
        requests_ = done_ = sets_ = unanswered_ = 0;
        firstDoneUs_ = lastDoneUs_ = lastRequestUs_ = 0;
        lastDoneGen_ = 0;
        resetGen_ = generation_;
        servedGens_.clear();
        return "ok";
    }
    if (cmd == "stats") return statsLine();
    if (cmd == "quit") return "bye";
    return "error unknown command";
}

void Owner::tick() {
    while (seriesLeft_ > 0 && nowUs() >= seriesNext_) {
        own(Content::Text, std::make_shared<const std::string>(seriesText(seriesPrefix_, seriesIndex_)));
        ++seriesIndex_;
        --seriesLeft_;
        seriesNext_ += seriesStepUs_;
    }
}

int Owner::run() {
    std::string pending;
    for (;;) {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c_)) {
            handleEvent(ev);
            free(ev);
        }
        xcb_flush(c_);
        if (xcb_connection_has_error(c_)) return 1;
        tick();

        int timeoutMs = -1;
        if (seriesLeft_ > 0) timeoutMs = int(std::max<std::int64_t>(0, (seriesNext_ - nowUs() + 999) / 1000));
        pollfd fds[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {0, POLLIN, 0}};
        if (poll(fds, 2, timeoutMs) < 0 && errno != EINTR) return 1;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buf[4096];
            const ssize_t n = read(0, buf, sizeof buf);
            if (n <= 0) return 0;
            pending.append(buf, std::size_t(n));
            std::size_t nl;
            while ((nl = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                const std::string answer = command(line);
                std::printf("%s\n", answer.c_str());
                std::fflush(stdout);
                if (answer == "bye") return 0;
            }
        }
    }
}

} // namespace

int main() {
    Owner owner;
    if (!owner.open()) {
        std::fprintf(stderr, "benchowner: cannot connect to the X server\n");
        return 1;
    }
    return owner.run();
}
