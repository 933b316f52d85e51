// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/x11/X11ClipboardReader.h"

#include "clipboard/ClipboardPort.h"
#include "clipboard/IncomingPicture.h"
#include "clipboard/x11/X11Targets.h"
#include "clipboard/x11/X11Transfer.h"
#include "clipboard/x11/XcbReply.h"

#include <QImage>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// An owner that sends nothing for this long has hung or gone: its change is given up.
constexpr auto kStallLimit = std::chrono::milliseconds(2000);
// One item larger than this is not taken (the owner is left waiting; the window then goes).
constexpr qsizetype kMaxBytes = qsizetype(1) << 30;

} // namespace

class X11ClipboardReader::Worker {
public:
    Worker(X11ClipboardReader* reader, QByteArray selection)
        : reader_(reader), selection_(std::move(selection)) {}
    ~Worker();

    bool open(QString* error);
    void run();
    void wake();

private:
    enum class Step { Targets, Hint, Text, Image };

    // One change being read, on a requestor window of its own: when the change is given up the
    // window goes with it, so a late answer from its owner can never land in the next change.
    struct Change {
        xcb_window_t window = 0;
        xcb_timestamp_t time = 0;
        Step step = Step::Targets;
        xcb_atom_t target = 0;
        std::unique_ptr<X11Transfer> transfer; // the step's content, as it comes
        Clock::time_point lastProgress;

        ClipboardSnapshot snapshot;
        xcb_atom_t textTarget = 0, imageTarget = 0, hintTarget = 0;
        QByteArray imageBytes;
        bool propertyEvents = false; // whether the window reports changes of its property
    };

    xcb_atom_t intern(const char* name);
    void handle(xcb_generic_event_t* ev);
    void ownerChanged(const xcb_xfixes_selection_notify_event_t* ev);
    void begin();
    void request(Step step, xcb_atom_t target);
    void selectionNotified(const xcb_selection_notify_event_t* ev);
    void propertyChanged(const xcb_property_notify_event_t* ev);
    Reply<xcb_get_property_reply_t> takeProperty();
    void watchProperty(bool on);
    void stepDone();
    void advance(Step after);
    void finish();
    void abandon();
    void learnTargets();
    void deliver(ClipboardSnapshot snapshot);

    X11ClipboardReader* reader_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t watcher_ = 0;
    std::uint8_t xfixesEventBase_ = 0;
    int wakeFds_[2] = {-1, -1};

    QByteArray selection_; // the selection watched: CLIPBOARD, or PRIMARY
    xcb_atom_t clipboard_ = 0, incr_ = 0, property_ = 0;
    X11Targets::Atoms atoms_;
    std::unordered_map<xcb_atom_t, QString> names_; // atom names never change on a server

    bool pending_ = false; // a change not read yet
    xcb_window_t pendingOwner_ = 0;
    xcb_timestamp_t pendingTime_ = 0;
    std::unique_ptr<Change> change_;
};

X11ClipboardReader::Worker::~Worker() {
    if (c_) xcb_disconnect(c_);
    for (int fd : wakeFds_)
        if (fd >= 0) close(fd);
}

xcb_atom_t X11ClipboardReader::Worker::intern(const char* name) {
    const auto cookie = xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c_, cookie, nullptr));
    return r ? r->atom : XCB_NONE;
}

bool X11ClipboardReader::Worker::open(QString* error) {
    int screenNo = 0;
    c_ = xcb_connect(nullptr, &screenNo);
    if (xcb_connection_has_error(c_)) {
        *error = QStringLiteral("cannot connect to the X server");
        return false;
    }
    // Programs started from ours (the browser) must not inherit the connection.
    fcntl(xcb_get_file_descriptor(c_), F_SETFD, FD_CLOEXEC);
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_xfixes_id);
    if (!ext || !ext->present) {
        *error = QStringLiteral("the X server has no XFixes extension");
        return false;
    }
    xfixesEventBase_ = ext->first_event;
    const auto version = xcb_xfixes_query_version(c_, 1, 0);
    Reply<xcb_xfixes_query_version_reply_t> v(xcb_xfixes_query_version_reply(c_, version, nullptr));
    if (!v || v->major_version < 1) {
        *error = QStringLiteral("the X server's XFixes extension is too old");
        return false;
    }

    clipboard_ = intern(selection_.constData());
    incr_ = intern("INCR");
    atoms_.atom = XCB_ATOM_ATOM;
    atoms_.pixmap = XCB_ATOM_PIXMAP;
    atoms_.string = XCB_ATOM_STRING;
    atoms_.utf8 = intern("UTF8_STRING");
    atoms_.text = intern("TEXT");
    atoms_.targets = intern("TARGETS");
    property_ = intern(QByteArray("ZEPA_" + selection_).constData());

    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screenNo && it.rem; ++i)
        xcb_screen_next(&it);
    root_ = it.data->root;
    watcher_ = xcb_generate_id(c_);
    xcb_create_window(c_, 0, watcher_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const auto select = xcb_xfixes_select_selection_input_checked(
        c_, watcher_, clipboard_,
        XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
            XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
            XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    Reply<xcb_generic_error_t> failed(xcb_request_check(c_, select));
    if (failed || !clipboard_ || !property_) {
        *error = QStringLiteral("the X server refused to report clipboard changes");
        return false;
    }
    if (pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) {
        *error = QStringLiteral("no pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

void X11ClipboardReader::Worker::wake() {
    const char byte = 1;
    while (write(wakeFds_[1], &byte, 1) < 0 && errno == EINTR) {
    }
}

void X11ClipboardReader::Worker::run() {
    for (;;) {
        // Events read during a round trip wait in xcb's queue, where poll() cannot see them:
        // poll only once the queue is empty and nothing has been asked since.
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c_)) {
            handle(ev);
            std::free(ev);
        }
        if (xcb_connection_has_error(c_)) return; // the X server is gone, and the program with it
        if (pending_ && !change_) {
            begin();
            continue;
        }
        int timeoutMs = -1;
        if (change_) {
            const auto left = change_->lastProgress + kStallLimit - Clock::now();
            if (left <= Clock::duration::zero()) {
                finish(); // the step in progress stays unread, and so does the rest
                continue;
            }
            timeoutMs = int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        }
        // With no change in progress only the last change's window waits to be destroyed: it
        // goes out with the next change's first request, which saves waking the server for it.
        if (change_) xcb_flush(c_);
        pollfd fds[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (poll(fds, 2, timeoutMs) < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
    }
}

void X11ClipboardReader::Worker::handle(xcb_generic_event_t* ev) {
    const std::uint8_t type = ev->response_type & 0x7f;
    if (type == xfixesEventBase_ + XCB_XFIXES_SELECTION_NOTIFY)
        ownerChanged(reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(ev));
    else if (type == XCB_SELECTION_NOTIFY)
        selectionNotified(reinterpret_cast<xcb_selection_notify_event_t*>(ev));
    else if (type == XCB_PROPERTY_NOTIFY)
        propertyChanged(reinterpret_cast<xcb_property_notify_event_t*>(ev));
    // Errors come from owners' windows that went away mid-transfer: the stall limit covers them.
}

void X11ClipboardReader::Worker::ownerChanged(const xcb_xfixes_selection_notify_event_t* ev) {
    if (ev->selection != clipboard_) return;
    pending_ = true;
    pendingOwner_ = ev->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER ? ev->owner : XCB_NONE;
    pendingTime_ = ev->selection_timestamp;
    // What is being read is no longer on the clipboard: read the newest instead.
    if (change_) abandon();
}

void X11ClipboardReader::Worker::begin() {
    pending_ = false;
    if (pendingOwner_ == XCB_NONE) { // emptied, or its owner ended
        deliver(ClipboardSnapshot());
        return;
    }
    change_ = std::make_unique<Change>();
    change_->window = xcb_generate_id(c_);
    change_->time = pendingTime_;
    xcb_create_window(c_, 0, change_->window, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    request(Step::Targets, atoms_.targets);
}

void X11ClipboardReader::Worker::request(Step step, xcb_atom_t target) {
    Change& ch = *change_;
    ch.step = step;
    ch.target = target;
    X11Transfer::TextDecoder decoder;
    if (step == Step::Text)
        decoder = [target, format = ch.snapshot.textFormat, atoms = atoms_](std::uint32_t type) {
            return X11Targets::textDecoder(target, type, format, atoms);
        };
    ch.transfer = std::make_unique<X11Transfer>(incr_, kMaxBytes, std::move(decoder));
    ch.lastProgress = Clock::now();
    watchProperty(false); // the owner's answer is awaited by its SelectionNotify alone
    xcb_convert_selection(c_, ch.window, clipboard_, target, property_, ch.time);
}

// Property events matter only for a content that comes in pieces. They are asked for just before
// the answer is read (which deletes it, and for pieces asks for the first), so no piece can come
// unseen; while a plain answer is awaited they would only wake this thread once more.
void X11ClipboardReader::Worker::watchProperty(bool on) {
    Change& ch = *change_;
    if (ch.propertyEvents == on) return;
    ch.propertyEvents = on;
    const std::uint32_t mask[] = {on ? std::uint32_t(XCB_EVENT_MASK_PROPERTY_CHANGE) : 0u};
    xcb_change_window_attributes(c_, ch.window, XCB_CW_EVENT_MASK, mask);
}

Reply<xcb_get_property_reply_t> X11ClipboardReader::Worker::takeProperty() {
    const auto cookie = xcb_get_property(c_, 1, change_->window, property_, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                         std::uint32_t(kMaxBytes / 4));
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(c_, cookie, nullptr));
    if (r && r->bytes_after > 0) r.reset(); // larger than we take
    return r;
}

namespace {
X11Transfer::Property propertyOf(const xcb_get_property_reply_t* r) {
    return {r->type, r->format,
            QByteArrayView(static_cast<const char*>(xcb_get_property_value(r)),
                           xcb_get_property_value_length(r))};
}
} // namespace

void X11ClipboardReader::Worker::selectionNotified(const xcb_selection_notify_event_t* ev) {
    if (!change_ || ev->requestor != change_->window || ev->selection != clipboard_ ||
        ev->target != change_->target || change_->transfer->incremental())
        return;
    X11Transfer& t = *change_->transfer;
    change_->lastProgress = Clock::now();
    if (ev->property == property_) watchProperty(true);
    const Reply<xcb_get_property_reply_t> r = ev->property == property_ ? takeProperty() : nullptr;
    if (r)
        t.answered(propertyOf(r.get())); // for pieces, the read deleted it, and so asked for the first
    else
        t.fail(); // refused, or larger than we take
    if (t.state() != X11Transfer::State::Pieces) stepDone();
}

void X11ClipboardReader::Worker::propertyChanged(const xcb_property_notify_event_t* ev) {
    if (!change_ || !change_->transfer->incremental() || ev->window != change_->window ||
        ev->atom != property_ || ev->state != XCB_PROPERTY_NEW_VALUE)
        return;
    X11Transfer& t = *change_->transfer;
    change_->lastProgress = Clock::now();
    const Reply<xcb_get_property_reply_t> r = takeProperty();
    if (r)
        t.piece(propertyOf(r.get()));
    else
        t.fail();
    if (t.state() != X11Transfer::State::Pieces) stepDone();
}

void X11ClipboardReader::Worker::stepDone() {
    Change& ch = *change_;
    X11Transfer& t = *ch.transfer;
    switch (ch.step) {
    case Step::Targets:
        if (t.state() == X11Transfer::State::Done) learnTargets();
        break;
    case Step::Hint:
        if (t.gaveBytes()) ch.snapshot.passwordHint = t.data().isNull() ? QByteArray("", 0) : t.data();
        break;
    case Step::Text:
        if (t.gaveBytes()) ch.snapshot.text = t.takeText();
        break;
    case Step::Image:
        if (t.gaveBytes()) ch.imageBytes = t.takeData();
        break;
    }
    ch.transfer.reset();
    advance(ch.step);
}

// The hint comes first: when it tells of a password, the text and the picture are never asked for.
void X11ClipboardReader::Worker::advance(Step after) {
    Change& ch = *change_;
    if (after == Step::Targets && ch.hintTarget) return request(Step::Hint, ch.hintTarget);
    if (ClipboardSnapshot::isSecret(ch.snapshot.passwordHint)) {
        ch.snapshot.textFormat.clear();
        ch.snapshot.imageFormat.clear();
        return finish();
    }
    if ((after == Step::Targets || after == Step::Hint) && ch.textTarget)
        return request(Step::Text, ch.textTarget);
    if (after != Step::Image && ch.imageTarget) return request(Step::Image, ch.imageTarget);
    finish();
}

void X11ClipboardReader::Worker::finish() {
    std::unique_ptr<Change> ch = std::move(change_);
    xcb_destroy_window(c_, ch->window);
    // Decoded here, so the UI thread never spends a picture's decoding time.
    if (!ch->imageBytes.isEmpty()) ch->snapshot.image = IncomingPicture::decode(std::move(ch->imageBytes));
    deliver(std::move(ch->snapshot));
}

void X11ClipboardReader::Worker::abandon() {
    xcb_destroy_window(c_, change_->window);
    change_.reset();
}

// The owner's targets as the MIME names capture decides on, and which of them to fetch.
void X11ClipboardReader::Worker::learnTargets() {
    Change& ch = *change_;
    const X11Transfer& t = *ch.transfer;
    const auto atoms = X11Targets::list(t.type(), t.format(), t.data(), atoms_);
    if (!atoms) return; // junk

    std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
    for (xcb_atom_t a : *atoms)
        if (a != XCB_NONE && !names_.count(a)) asked.emplace_back(a, xcb_get_atom_name(c_, a));
    for (const auto& [a, cookie] : asked) {
        xcb_generic_error_t* e = nullptr;
        Reply<xcb_get_atom_name_reply_t> r(xcb_get_atom_name_reply(c_, cookie, &e));
        std::free(e); // no such atom: junk, left out
        if (r)
            names_[a] =
                QString::fromLatin1(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get()));
    }

    const X11Targets::Choice choice = X11Targets::choose(*atoms, names_, atoms_);
    ch.snapshot.formats = choice.formats;
    ch.snapshot.textFormat = choice.textFormat;
    ch.snapshot.imageFormat = choice.imageFormat;
    ch.textTarget = choice.textTarget;
    ch.imageTarget = choice.imageTarget;
    ch.hintTarget = choice.hintTarget;
}

void X11ClipboardReader::Worker::deliver(ClipboardSnapshot snapshot) {
    X11ClipboardReader* reader = reader_;
    QMetaObject::invokeMethod(
        reader, [reader, s = std::move(snapshot)] { emit reader->snapshotReady(s); }, Qt::QueuedConnection);
}

X11ClipboardReader::X11ClipboardReader(QObject* parent, QByteArray selection)
    : ClipboardReader(parent), selection_(std::move(selection)) {
    qRegisterMetaType<ClipboardSnapshot>();
}

X11ClipboardReader::~X11ClipboardReader() {
    stop();
}

bool X11ClipboardReader::start() {
    if (worker_) return true;
    IncomingPicture::allowLargePictures();
    auto worker = std::make_unique<Worker>(this, selection_);
    if (!worker->open(&error_)) return false;
    worker_ = std::move(worker);
    thread_ = std::thread([w = worker_.get()] { w->run(); });
    return true;
}

void X11ClipboardReader::stop() {
    if (!worker_) return;
    worker_->wake();
    thread_.join();
    worker_.reset();
}

QString X11ClipboardReader::name() const {
    return QStringLiteral("X11");
}
