// SPDX-License-Identifier: GPL-3.0-or-later
// A clipboard owner on plain xcb for the reader tests, good or deliberately bad. It owns the
// CLIPBOARD until another program takes it (then it ends), prints "ready" once it owns it,
// "asked TARGET" for every request and "served TARGET" once a content transfer is complete.
//
//   xcbowner [--text TEXT] [--data TARGET FILE]... [--chunk N] [--answer-as TYPE FORMAT]
//            [--junk-targets bytes|atoms|shorts] [--stall] [--stall-content]
//            [--die-after-pieces N] [--series N MS PREFIX] [--burst N PREFIX]
//
// --text offers TEXT as UTF8_STRING and text/plain;charset=utf-8. Content longer than --chunk
// bytes (default: 256 KiB) goes in pieces (INCR). --answer-as sends content with the wrong type
// or unit size; --junk-targets answers TARGETS with junk; --stall answers nothing at all,
// --stall-content only the list of targets; --die-after-pieces ends the process in the middle of
// a transfer. --series owns N distinct texts one every MS ms and prints "done" after the last;
// --burst owns N distinct texts back to back (then "done").
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::int64_t nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// One INCR transfer in progress: the whole content, how far it has gone, the requested target
// (kept so the closing empty piece can print "served") and the type that every piece carries.
struct Piecewise {
    std::string bytes;
    std::size_t offset = 0;
    xcb_atom_t target = 0, type = 0;
};

// Defaults mean a plain owner: format 8 sends bytes, -1 never dies mid-transfer and a seriesCount
// of 0 owns the clipboard once with the given offers.
struct Options {
    std::vector<std::pair<std::string, std::string>> offers; // target name, bytes
    std::size_t chunk = 256 * 1024;
    std::string answerType;
    int answerFormat = 8;
    std::string junkTargets;
    bool stall = false, stallContent = false;
    int dieAfterPieces = -1;
    int seriesCount = 0, seriesMs = 0;
    std::string seriesPrefix;
    bool burst = false;
};

class Owner {
public:
    explicit Owner(Options o) : opt_(std::move(o)) {}
    int run();

private:
    xcb_atom_t atom(const std::string& name);
    std::string atomName(xcb_atom_t a);
    void own();
    void request(const xcb_selection_request_event_t* req);
    void notify(const xcb_selection_request_event_t* req, xcb_atom_t property);
    void put(xcb_window_t w, xcb_atom_t property, xcb_atom_t target, xcb_atom_t type,
             const std::string& bytes);
    void pieceDeleted(const xcb_property_notify_event_t* ev);
    void ownSeriesText(int i);

    Options opt_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t win_ = 0;
    xcb_atom_t clipboard_ = 0, targets_ = 0, incr_ = 0;
    // Keyed by requestor window and property, so several INCR transfers can run at once and a
    // deletion is matched to its own transfer.
    std::map<std::pair<xcb_window_t, xcb_atom_t>, Piecewise> pieces_;
    // Counts pieces across every transfer, not per transfer, so --die-after-pieces counts from the
    // start of the process.
    int piecesSent_ = 0;
};

// Creates the atom if it does not exist yet (only_if_exists is 0); a failed reply yields 0.
xcb_atom_t Owner::atom(const std::string& name) {
    auto cookie = xcb_intern_atom(c_, 0, std::uint16_t(name.size()), name.c_str());
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c_, cookie, nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

std::string Owner::atomName(xcb_atom_t a) {
    xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, a), nullptr);
    std::string name =
        r ? std::string(xcb_get_atom_name_name(r), std::size_t(xcb_get_atom_name_name_length(r))) : "?";
    std::free(r);
    return name;
}

// Each call replaces the selection owner with this window, which is how every series text becomes
// a new clipboard change.
void Owner::own() {
    xcb_set_selection_owner(c_, win_, clipboard_, XCB_CURRENT_TIME);
    xcb_flush(c_);
}

// The property tells the requestor where the answer is; XCB_NONE refuses the request.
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

// The length goes to the server in units of the format, so bytes are divided by the unit size: 10
// bytes sent as format 32 count as 2 units, so 8 bytes go out. Only the empty closing piece of an
// INCR transfer passes a target, so "served" is printed once the transfer is complete; the
// single-shot path passes 0 and prints it itself.
void Owner::put(xcb_window_t w, xcb_atom_t property, xcb_atom_t target, xcb_atom_t type,
                const std::string& bytes) {
    const int unit = opt_.answerFormat / 8;
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, property, type, std::uint8_t(opt_.answerFormat),
                        std::uint32_t(bytes.size() / std::size_t(unit)), bytes.data());
    if (bytes.empty() && target) say("served " + atomName(target));
}

void Owner::request(const xcb_selection_request_event_t* req) {
    const std::string name = atomName(req->target);
    say("asked " + name);
    // With --stall no notify is ever sent, so the requestor waits; --stall-content still answers
    // TARGETS and then hangs on content.
    if (opt_.stall || (opt_.stallContent && req->target != targets_)) return;
    // A requestor that names no property is answered in a property named after the target.
    const xcb_atom_t property = req->property ? req->property : req->target;
    if (req->target == targets_) {
        // TARGETS lists itself first, then each offer in order, so --text contributes two entries.
        std::vector<xcb_atom_t> list{targets_};
        for (const auto& [target, bytes] : opt_.offers)
            list.push_back(atom(target));
        if (opt_.junkTargets == "bytes") {
            const char junk[] = "\x01\x02garbage, not atoms\xff";
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, req->requestor, property, XCB_ATOM_STRING, 8,
                                sizeof junk - 1, junk);
        } else if (opt_.junkTargets == "shorts") {
            // The same atom bytes written as 16-bit units: list.size() * 2 units of 2 bytes cover
            // exactly the 4-byte atoms, but a reader sees them split in halves.
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, req->requestor, property, XCB_ATOM_ATOM, 16,
                                std::uint32_t(list.size() * 2), list.data());
        } else {
            if (opt_.junkTargets == "atoms") // numbers that name no atom, around real ones
                list.insert(list.begin(), {0x7ffffff0u, 0u, 0x1fffffffu, 0xfffffffeu});
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, req->requestor, property, XCB_ATOM_ATOM, 32,
                                std::uint32_t(list.size()), list.data());
        }
        return notify(req, property);
    }
    // Offers are matched by atom name; with duplicate names the first one wins.
    const auto offer =
        std::find_if(opt_.offers.begin(), opt_.offers.end(), [&](const auto& o) { return o.first == name; });
    if (offer == opt_.offers.end()) return notify(req, XCB_NONE);
    // Without --answer-as the type is the requested target itself, e.g. UTF8_STRING answered as
    // UTF8_STRING.
    const xcb_atom_t type = opt_.answerType.empty() ? req->target : atom(opt_.answerType);
    const std::string& bytes = offer->second;
    if (bytes.size() <= opt_.chunk) {
        put(req->requestor, property, 0, type, bytes);
        notify(req, property);
        say("served " + name);
        return;
    }
    // Starts an INCR transfer: the requestor's property changes must reach this client so each
    // deletion can trigger the next piece, and the INCR property carries the total size as one
    // 32-bit value.
    const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_change_window_attributes(c_, req->requestor, XCB_CW_EVENT_MASK, mask);
    const std::uint32_t size = std::uint32_t(bytes.size());
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, req->requestor, property, incr_, 32, 1, &size);
    // A new transfer on the same window and property replaces any unfinished one.
    pieces_[{req->requestor, property}] = Piecewise{bytes, 0, req->target, type};
    notify(req, property);
}

// A deleted property means the requestor has read the last piece and wants the next; deletions
// that match no transfer are ignored.
void Owner::pieceDeleted(const xcb_property_notify_event_t* ev) {
    const auto it = pieces_.find({ev->window, ev->atom});
    if (it == pieces_.end()) return;
    Piecewise& p = it->second;
    // With N = 2, two pieces go out and the next deletion ends the process without sending a
    // third.
    if (opt_.dieAfterPieces >= 0 && piecesSent_ >= opt_.dieAfterPieces) {
        say("dying");
        std::_Exit(0);
    }
    // Pieces are at most chunk bytes: 600 KiB with a 256 KiB chunk goes as 256, 256 and 88 KiB,
    // then a zero-length piece ends the transfer and the entry is erased.
    const std::size_t n = std::min(opt_.chunk, p.bytes.size() - p.offset);
    put(ev->window, ev->atom, n == 0 ? p.target : 0, p.type, p.bytes.substr(p.offset, n));
    p.offset += n;
    ++piecesSent_;
    if (n == 0) pieces_.erase(it);
}

// The index is padded to five digits, e.g. prefix "clip" and 7 give "clip00007", so every series
// text is distinct.
std::string seriesText(const std::string& prefix, int i) {
    char head[64];
    std::snprintf(head, sizeof head, "%s%05d", prefix.c_str(), i);
    return head;
}

// All offers are replaced by one UTF8_STRING text before owning again.
void Owner::ownSeriesText(int i) {
    opt_.offers = {{"UTF8_STRING", seriesText(opt_.seriesPrefix, i)}};
    own();
}

int Owner::run() {
    int screenNo = 0;
    c_ = xcb_connect(nullptr, &screenNo);
    if (xcb_connection_has_error(c_)) {
        std::fprintf(stderr, "xcbowner: no X server\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    // Moves to the screen that the display name selected.
    for (int i = 0; i < screenNo; ++i)
        xcb_screen_next(&it);
    win_ = xcb_generate_id(c_);
    const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, win_, it.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, it.data->root_visual, XCB_CW_EVENT_MASK, mask);
    clipboard_ = atom("CLIPBOARD");
    targets_ = atom("TARGETS");
    incr_ = atom("INCR");
    // The maximum request length is counted in 4-byte units; 100 bytes are kept back for the
    // request header so each piece fits in one ChangeProperty request.
    const std::size_t maxRequest = std::size_t(xcb_get_maximum_request_length(c_)) * 4;
    opt_.chunk = std::min(opt_.chunk, maxRequest - 100);

    int seriesNext = 0;
    std::int64_t seriesDue = nowMs();
    // A burst owns every text before the first event is read, so "done" follows "ready" at once.
    if (opt_.burst) {
        for (int i = 0; i < opt_.seriesCount; ++i)
            ownSeriesText(i);
        seriesNext = opt_.seriesCount;
    } else if (opt_.seriesCount > 0) {
        ownSeriesText(seriesNext++);
        seriesDue += opt_.seriesMs;
    } else {
        own();
    }
    say("ready");
    if (seriesNext == opt_.seriesCount && opt_.seriesCount > 0) say("done");

    for (;;) {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c_)) {
            // The high bit marks events that came through SendEvent; masking it handles those like
            // real ones.
            switch (ev->response_type & 0x7f) {
            case XCB_SELECTION_REQUEST:
                request(reinterpret_cast<xcb_selection_request_event_t*>(ev));
                break;
            case XCB_SELECTION_CLEAR:
                std::free(ev);
                return 0; // another program owns the clipboard now
            case XCB_PROPERTY_NOTIFY: {
                auto* p = reinterpret_cast<xcb_property_notify_event_t*>(ev);
                if (p->state == XCB_PROPERTY_DELETE) pieceDeleted(p);
                break;
            }
            default:
                break;
            }
            std::free(ev);
        }
        // Requests, properties and notifies are only queued until this flush.
        xcb_flush(c_);
        if (xcb_connection_has_error(c_)) return 1;
        int timeout = -1;
        // While texts remain, a due one is owned and the loop restarts to drain events; otherwise
        // poll waits only until the next is due, and -1 blocks until X sends something.
        if (seriesNext < opt_.seriesCount) {
            if (nowMs() >= seriesDue) {
                ownSeriesText(seriesNext++);
                // Advancing from the previous due time rather than from now keeps the spacing
                // fixed even when a loop runs late.
                seriesDue += opt_.seriesMs;
                if (seriesNext == opt_.seriesCount) say("done");
                continue;
            }
            timeout = int(seriesDue - nowMs());
        }
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        poll(&fd, 1, timeout);
    }
}

// Returns false when the file could not be opened or read; an empty file still succeeds.
bool readFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return bool(in);
}

int usage() {
    std::fprintf(stderr, "usage: see the head of tests/tools/xcbowner.cpp\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    Options opt;
    const std::vector<std::string> args(argv + 1, argv + argc);
    // True when at least n more arguments follow position i.
    const auto need = [&](std::size_t i, std::size_t n) { return i + n < args.size(); };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--text" && need(i, 1)) {
            // --text offers the same text under two targets.
            opt.offers.emplace_back("UTF8_STRING", args[i + 1]);
            opt.offers.emplace_back("text/plain;charset=utf-8", args[++i]);
        } else if (a == "--data" && need(i, 2)) {
            std::string bytes;
            if (!readFile(args[i + 2], &bytes)) return usage();
            opt.offers.emplace_back(args[i + 1], bytes);
            i += 2;
        } else if (a == "--chunk" && need(i, 1)) {
            // run() later lowers this to what one request can carry.
            opt.chunk = std::size_t(std::stoul(args[++i]));
        } else if (a == "--answer-as" && need(i, 2)) {
            opt.answerType = args[++i];
            opt.answerFormat = std::stoi(args[++i]);
        } else if (a == "--junk-targets" && need(i, 1)) {
            opt.junkTargets = args[++i];
        } else if (a == "--stall") {
            opt.stall = true;
        } else if (a == "--stall-content") {
            opt.stallContent = true;
        } else if (a == "--die-after-pieces" && need(i, 1)) {
            opt.dieAfterPieces = std::stoi(args[++i]);
        } else if (a == "--series" && need(i, 3)) {
            opt.seriesCount = std::stoi(args[++i]);
            opt.seriesMs = std::stoi(args[++i]);
            opt.seriesPrefix = args[++i];
        } else if (a == "--burst" && need(i, 2)) {
            opt.burst = true;
            opt.seriesCount = std::stoi(args[++i]);
            opt.seriesPrefix = args[++i];
        } else {
            return usage();
        }
    }
    return Owner(std::move(opt)).run();
}
