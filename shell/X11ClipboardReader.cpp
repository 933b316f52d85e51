// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/X11ClipboardReader.h"

#include "shell/ClipboardPort.h"
#include "shell/IncomingPicture.h"
#include "shell/IncomingText.h"

#include <QHash>
#include <QImage>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// An owner that sends nothing for this long has hung or gone: its change is given up.
constexpr auto kStallLimit = std::chrono::milliseconds(2000);
// No real owner offers this many formats; the rest of a longer list is junk.
constexpr std::uint32_t kMaxTargets = 1024;
// One item larger than this is not taken (the owner is left waiting; the window then goes).
constexpr qsizetype kMaxBytes = qsizetype(1) << 30;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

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
        bool incr = false;                // the owner sends the content in pieces
        qsizetype announced = -1;         // the size it announced for them
        qsizetype size = 0;               // what has come of them
        bool received = false;            // a piece (or the whole) has come
        QByteArray data;                  // what came, for every step but the text
        std::optional<IncomingText> text; // the text, decoded as it comes
        xcb_atom_t type = 0;
        std::uint8_t format = 0;
        Clock::time_point lastProgress;

        ClipboardSnapshot snapshot;
        xcb_atom_t textTarget = 0, imageTarget = 0, hintTarget = 0;
        QByteArray imageBytes;
    };

    xcb_atom_t intern(const char* name);
    void handle(xcb_generic_event_t* ev);
    void ownerChanged(const xcb_xfixes_selection_notify_event_t* ev);
    void begin();
    void request(Step step, xcb_atom_t target);
    void selectionNotified(const xcb_selection_notify_event_t* ev);
    void propertyChanged(const xcb_property_notify_event_t* ev);
    Reply<xcb_get_property_reply_t> takeProperty();
    bool receive(const xcb_get_property_reply_t* r);
    IncomingText textDecoder() const;
    void stepDone(bool ok);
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
    xcb_atom_t clipboard_ = 0, targets_ = 0, incr_ = 0, utf8_ = 0, text_ = 0, property_ = 0;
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
    targets_ = intern("TARGETS");
    incr_ = intern("INCR");
    utf8_ = intern("UTF8_STRING");
    text_ = intern("TEXT");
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
        xcb_flush(c_);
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
    const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c_, 0, change_->window, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, mask);
    request(Step::Targets, targets_);
}

void X11ClipboardReader::Worker::request(Step step, xcb_atom_t target) {
    Change& ch = *change_;
    ch.step = step;
    ch.target = target;
    ch.incr = false;
    ch.announced = -1;
    ch.size = 0;
    ch.received = false;
    ch.data = QByteArray();
    ch.text.reset();
    ch.type = 0;
    ch.format = 0;
    ch.lastProgress = Clock::now();
    xcb_convert_selection(c_, ch.window, clipboard_, target, property_, ch.time);
}

Reply<xcb_get_property_reply_t> X11ClipboardReader::Worker::takeProperty() {
    const auto cookie = xcb_get_property(c_, 1, change_->window, property_, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                         std::uint32_t(kMaxBytes / 4));
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(c_, cookie, nullptr));
    if (r && r->bytes_after > 0) r.reset(); // larger than we take
    return r;
}

void X11ClipboardReader::Worker::selectionNotified(const xcb_selection_notify_event_t* ev) {
    if (!change_ || ev->requestor != change_->window || ev->selection != clipboard_ ||
        ev->target != change_->target || change_->incr)
        return;
    change_->lastProgress = Clock::now();
    if (ev->property != property_) return stepDone(false); // refused
    const Reply<xcb_get_property_reply_t> r = takeProperty();
    if (!r) return stepDone(false);
    if (r->type == incr_) {
        // Deleting the property (done by the read) asks for the first piece. The announced size
        // is only a lower bound, and may be a lie: what is reserved for it is capped.
        change_->incr = true;
        if (r->format == 32 && xcb_get_property_value_length(r.get()) >= 4) {
            std::uint32_t size = 0;
            std::memcpy(&size, xcb_get_property_value(r.get()), 4);
            change_->announced = qsizetype(size);
        }
        return;
    }
    receive(r.get());
    stepDone(r->type != XCB_NONE);
}

// Takes the content of a reply, or one piece of it; false when the pieces disagree on their unit.
bool X11ClipboardReader::Worker::receive(const xcb_get_property_reply_t* r) {
    Change& ch = *change_;
    if (!ch.received) {
        ch.received = true;
        ch.type = r->type;
        ch.format = r->format;
        if (ch.step == Step::Text && ch.format == 8) {
            ch.text.emplace(textDecoder());
            if (ch.announced > 0) ch.text->expect(ch.announced);
        } else if (ch.step != Step::Text && ch.announced > 0) {
            ch.data.reserve(std::min<qsizetype>(ch.announced, qsizetype(64) << 20));
        }
    } else if (ch.format != r->format) {
        return false;
    }
    const auto* value = static_cast<const char*>(xcb_get_property_value(r));
    const int len = xcb_get_property_value_length(r);
    if (ch.text)
        ch.text->add(QByteArrayView(value, len));
    else if (ch.step != Step::Text)
        ch.data.append(value, len);
    return true;
}

void X11ClipboardReader::Worker::propertyChanged(const xcb_property_notify_event_t* ev) {
    if (!change_ || !change_->incr || ev->window != change_->window || ev->atom != property_ ||
        ev->state != XCB_PROPERTY_NEW_VALUE)
        return;
    Change& ch = *change_;
    ch.lastProgress = Clock::now();
    const Reply<xcb_get_property_reply_t> r = takeProperty();
    if (!r) return stepDone(false);
    const int len = xcb_get_property_value_length(r.get());
    if (len == 0) return stepDone(true); // the empty piece ends the content
    ch.size += len;
    if (ch.size > kMaxBytes || !receive(r.get())) return stepDone(false);
}

void X11ClipboardReader::Worker::stepDone(bool ok) {
    Change& ch = *change_;
    // Content comes in bytes; a list of numbers where bytes belong is junk.
    const bool bytes = ok && (ch.format == 8 || (ch.format == 0 && !ch.received));
    switch (ch.step) {
    case Step::Targets:
        if (ok) learnTargets();
        break;
    case Step::Hint:
        if (bytes) ch.snapshot.passwordHint = ch.data.isNull() ? QByteArray("", 0) : ch.data;
        break;
    case Step::Text:
        if (bytes) ch.snapshot.text = ch.text ? ch.text->finish() : QStringLiteral("");
        break;
    case Step::Image:
        if (bytes) ch.imageBytes = std::move(ch.data);
        break;
    }
    ch.data = QByteArray();
    ch.text.reset();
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
    xcb_flush(c_);
    // Decoded here, so the UI thread never spends a picture's decoding time.
    if (!ch->imageBytes.isEmpty()) ch->snapshot.image = IncomingPicture::decode(std::move(ch->imageBytes));
    deliver(std::move(ch->snapshot));
}

void X11ClipboardReader::Worker::abandon() {
    xcb_destroy_window(c_, change_->window);
    change_.reset();
}

// The owner's targets as the MIME names capture decides on, named the way Qt names them, so that a
// change counts as text, picture, rich text or file list exactly as it did through Qt's clipboard.
void X11ClipboardReader::Worker::learnTargets() {
    Change& ch = *change_;
    if (ch.format != 32 || (ch.type != XCB_ATOM_ATOM && ch.type != targets_)) return; // junk
    const std::uint32_t count = std::min<std::uint32_t>(std::uint32_t(ch.data.size() / 4), kMaxTargets);
    std::vector<xcb_atom_t> atoms(count);
    std::memcpy(atoms.data(), ch.data.constData(), count * 4);

    std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
    for (xcb_atom_t a : atoms)
        if (a != XCB_NONE && !names_.count(a)) asked.emplace_back(a, xcb_get_atom_name(c_, a));
    for (const auto& [a, cookie] : asked) {
        xcb_generic_error_t* e = nullptr;
        Reply<xcb_get_atom_name_reply_t> r(xcb_get_atom_name_reply(c_, cookie, &e));
        std::free(e); // no such atom: junk, left out
        if (r)
            names_[a] =
                QString::fromLatin1(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get()));
    }

    bool utf8 = false, latin1 = false, text = false;
    QHash<QString, xcb_atom_t> byName;
    for (xcb_atom_t a : atoms) {
        const auto found = names_.find(a);
        if (found == names_.end()) continue;
        QString mime = found->second;
        if (!byName.contains(mime)) byName.insert(mime, a);
        if (a == utf8_ || a == XCB_ATOM_STRING || a == text_) {
            utf8 = utf8 || a == utf8_;
            latin1 = latin1 || a == XCB_ATOM_STRING;
            text = text || a == text_;
            mime = QStringLiteral("text/plain");
        } else if (a == XCB_ATOM_PIXMAP) {
            mime = QStringLiteral("image/ppm");
        } else if (mime == QLatin1String("text/x-moz-url")) {
            mime = QStringLiteral("text/uri-list");
        }
        if (!ch.snapshot.formats.contains(mime)) ch.snapshot.formats << mime;
    }
    const QStringList& formats = ch.snapshot.formats;

    // The plain text: the format capture names is the one that says UTF-8, else the first one.
    const QString chosen = ClipboardFormats::bestTextFormat(formats);
    if (!chosen.isEmpty()) {
        ch.snapshot.textFormat = chosen;
        // UTF8_STRING holds the same text as any text/plain target, and needs no converting.
        if (utf8)
            ch.textTarget = utf8_;
        else if (byName.contains(chosen))
            ch.textTarget = byName.value(chosen);
        else if (latin1)
            ch.textTarget = XCB_ATOM_STRING;
        else if (text)
            ch.textTarget = text_;
    }

    const QString image = ClipboardFormats::bestImageFormat(formats);
    if (!image.isEmpty() && byName.value(image, XCB_ATOM_PIXMAP) != XCB_ATOM_PIXMAP) {
        ch.snapshot.imageFormat = image;
        ch.imageTarget = byName.value(image);
    }
    ch.hintTarget = byName.value(QStringLiteral("x-kde-passwordManagerHint"), XCB_NONE);
}

// How the text is to be decoded, by the target asked for and the type the owner answered with.
IncomingText X11ClipboardReader::Worker::textDecoder() const {
    const Change& ch = *change_;
    if (ch.type == XCB_ATOM_STRING || (ch.target == text_ && ch.type != utf8_)) {
        IncomingText latin1(IncomingText::Encoding::Latin1);
        latin1.dropTerminator();
        return latin1;
    }
    // A text/plain target names its charset, if any; the X11 string targets are C strings, and
    // some owners count their terminator.
    IncomingText text = ch.target == utf8_ ? IncomingText() : IncomingText::forFormat(ch.snapshot.textFormat);
    if (ch.target == utf8_ || ch.target == XCB_ATOM_STRING || ch.target == text_) text.dropTerminator();
    return text;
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
