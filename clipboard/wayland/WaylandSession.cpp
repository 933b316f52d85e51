// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/wayland/WaylandSession.h"

#include <QBuffer>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

WaylandSession::WaylandSession(Deliver deliver, Selection watched)
    : deliver_(std::move(deliver)), watched_(watched) {}

// The job goes first, so its reader and offer are released, then the selection kept from the start
// and every source still held in sources_.
WaylandSession::~WaylandSession() {
    dropJob();
    control_.destroyOffer(atStart_);
    for (auto& [source, data] : sources_)
        control_.destroySource(source);
}

bool WaylandSession::connect() {
    // A selection announced while connecting arrives before connected_ is set, so selectionChanged
    // keeps it in atStart_ and never captures it.
    if (!control_.connect(this, watched_)) return false;
    connected_ = true;
    return true;
}

void WaylandSession::selectionChanged(wl_proxy* offer, const QStringList& formats) {
    // Each new selection replaces the one remembered from the start, so at most one such offer is
    // held at a time.
    control_.destroyOffer(atStart_);
    atStart_ = nullptr;
    if (!connected_) {
        atStart_ = offer;
        return;
    }
    // An empty clipboard has nothing to capture. It often follows at once when an owner that
    // served us ends, so what is being read of its content is still read to the end.
    if (!offer) return;
    // While watching is off, the offer is destroyed at once and no job is made, so nothing is read
    // or delivered.
    if (!watching_) {
        control_.destroyOffer(offer);
        return;
    }
    // A newer content makes whatever is still being read of the older one worthless.
    dropJob();
    // A selected picture is never taken: its bytes are not worth fetching.
    job_ = std::make_unique<Job>(
        Job{offer, WaylandOfferRead(formats, watched_ == Selection::Clipboard), nullptr});
    fetchNext();
}

void WaylandSession::setWatching(bool on) {
    watching_ = on;
    if (!on) dropJob();
}

// Each call fetches one part. The parts run one after another through fresh pipes until the reader
// reports done, and then the snapshot is delivered.
void WaylandSession::fetchNext() {
    if (job_->read.done()) {
        deliverJob(true);
        return;
    }
    int fds[2];
    // Without a pipe the job ends as unreadable, so its formats are delivered with nothing in
    // them.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        deliverJob(false);
        return;
    }
    control_.receive(job_->offer, job_->read.format(), fds[1]);
    // Our copy of the write end is closed once it has been handed over. That way the read end sees
    // end of file when the owner closes its own copy.
    close(fds[1]);
    job_->reader = job_->read.reader(fds[0]);
}

void WaylandSession::partRead() {
    // The reader is passed in before it is reset, because partRead takes the part's bytes from it.
    job_->read.partRead(*job_->reader);
    job_->reader.reset();
    fetchNext();
}

void WaylandSession::deliverJob(bool readable) {
    // The snapshot is built before dropJob, since finish reads from the job. deliver_ runs last,
    // when no job is left in flight.
    const ClipboardSnapshot snapshot = job_->read.finish(readable);
    dropJob();
    deliver_(snapshot);
}

void WaylandSession::dropJob() {
    // Does nothing when no job runs, so every path may call it.
    if (!job_) return;
    job_->reader.reset();
    control_.destroyOffer(job_->offer);
    job_.reset();
}

void WaylandSession::addPollFds(std::vector<pollfd>& fds) const {
    // Only one part is read at a time, so at most one reader is polled, plus each writer.
    if (job_ && job_->reader) fds.push_back({job_->reader->fd(), POLLIN, 0});
    for (const auto& w : writers_)
        fds.push_back({w->fd(), POLLOUT, 0});
}

void WaylandSession::handlePolled(const pollfd* fds, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!fds[i].revents) continue;
        // After partRead or deliverJob the job may be gone, or may have a new reader on another
        // fd. The continue keeps this fd from also being matched against the writers.
        if (job_ && job_->reader && job_->reader->fd() == fds[i].fd) {
            job_->reader->readAvailable();
            if (job_->reader->state() == PipeTransfer::State::Done)
                partRead();
            else if (job_->reader->state() == PipeTransfer::State::Failed)
                deliverJob(false);
            continue;
        }
        for (auto& w : writers_)
            if (w->fd() == fds[i].fd) w->writeAvailable();
    }
    // Writers that are done or failed are removed, so only running ones stay to be polled.
    std::erase_if(writers_, [](const auto& w) { return w->state() != PipeTransfer::State::Running; });
}

void WaylandSession::checkStalls(PipeTransfer::Clock::time_point now) {
    if (job_ && job_->reader) {
        job_->reader->checkStall(now, kStallLimit);
        if (job_->reader->state() == PipeTransfer::State::Failed) deliverJob(false);
    }
    for (auto& w : writers_)
        w->checkStall(now, kStallLimit);
    std::erase_if(writers_, [](const auto& w) { return w->state() != PipeTransfer::State::Running; });
}

int WaylandSession::pollTimeout(PipeTransfer::Clock::time_point now) const {
    std::optional<PipeTransfer::Clock::time_point> due;
    auto consider = [&](const PipeTransfer& t) {
        const auto d = t.stallDeadline(kStallLimit);
        if (!due || d < *due) due = d;
    };
    if (job_ && job_->reader) consider(*job_->reader);
    for (const auto& w : writers_)
        consider(*w);
    if (!due) return -1;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*due - now).count();
    // The wait is rounded up and clamped. A deadline 350.2 ms away gives 351. A deadline already
    // past gives 0, so poll returns at once. The wait is never longer than kStallLimit.
    return static_cast<int>(std::clamp<long long>(ms, 0, kStallLimit.count()));
}

void WaylandSession::sendRequested(wl_proxy* source, const QString& format, int fd) {
    auto it = sources_.find(source);
    const auto data = it == sources_.end() ? nullptr : it->second;
    // An unknown source, or a format it does not offer, gets its fd closed with no bytes written.
    if (!data || !data->contains(format)) {
        close(fd);
        return;
    }
    writers_.push_back(std::make_unique<PipeWriter>(fd, data->value(format)));
    // One write is tried at once, and a writer that finishes on it is removed straight away.
    writers_.back()->writeAvailable();
    std::erase_if(writers_, [](const auto& w) { return w->state() != PipeTransfer::State::Running; });
}

void WaylandSession::sourceCancelled(wl_proxy* source) {
    // Transfers already begun keep their copy of the data.
    control_.destroySource(source);
    sources_.erase(source);
}

void WaylandSession::deviceFinished() {
    finished_ = true;
}

void WaylandSession::putData(SourceData data) {
    wl_proxy* source = control_.createSource(data.keys());
    // The data is held per source until sourceCancelled erases it, so it can serve any number of
    // requests.
    sources_.emplace(source, std::make_shared<const SourceData>(std::move(data)));
    control_.setSelection(source);
}

void WaylandSession::putText(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    SourceData data;
    for (const char* f : {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT", "STRING"})
        data.insert(QString::fromLatin1(f), bytes);
    putData(std::move(data));
}

void WaylandSession::putImage(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // When PNG encoding fails, nothing is put on the clipboard.
    if (!image.save(&buffer, "PNG")) return;
    putData({{QStringLiteral("image/png"), png}});
}

void WaylandSession::clear() {
    // The sources stay in sources_ until sourceCancelled arrives for them.
    control_.setSelection(nullptr);
}
