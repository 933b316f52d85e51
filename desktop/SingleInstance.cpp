// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QByteArray kShow = QByteArrayLiteral("show\n");
// Askers connected at once; more are a flood, and the oldest goes.
constexpr int kMaxAskers = 8;
// How long an asker may take to say what it wants, and to take each part of the answer.
constexpr int kAskerMs = 2000;
constexpr int kAnswerStallMs = 10000;
// A request is one short line (a command and a label).
constexpr qsizetype kMaxLine = 256;

// An abstract socket address: no file to leave behind when a copy is killed.
socklen_t addressOf(const QString& name, sockaddr_un* addr) {
    *addr = {};
    addr->sun_family = AF_UNIX;
    const QByteArray bytes = name.toUtf8().left(static_cast<qsizetype>(sizeof(addr->sun_path)) - 1);
    std::copy(bytes.begin(), bytes.end(), addr->sun_path + 1);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(bytes.size()));
}

bool sameUser(int fd) {
    ucred peer{};
    socklen_t len = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && peer.uid == ::getuid();
}

enum class Holder { Nobody, Us, Stranger };

// Who listens on a name; with Us, *connected is a connection to it.
Holder holderOf(const QString& name, int* connected) {
    sockaddr_un addr;
    const socklen_t len = addressOf(name, &addr);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Holder::Nobody;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) != 0) {
        ::close(fd);
        return Holder::Nobody;
    }
    if (!sameUser(fd)) {
        ::close(fd);
        return Holder::Stranger;
    }
    if (connected)
        *connected = fd;
    else
        ::close(fd);
    return Holder::Us;
}
} // namespace

SingleInstance::SingleInstance(const QString& appFolder, QObject* parent)
    : QObject(parent),
      folder_(QDir(appFolder).canonicalPath().isEmpty() ? appFolder : QDir(appFolder).canonicalPath()) {}

SingleInstance::~SingleInstance() {
    while (!askers_.isEmpty())
        dropAsker(askers_.first().fd);
    delete notifier_;
    if (listenFd_ >= 0) ::close(listenFd_);
}

QString SingleInstance::lockPath() const {
    return folder_ + QStringLiteral("/.zepaclip.lock");
}

QString SingleInstance::serverName(int alternative) const {
    // Socket names are short and shared by all users of the machine: hash the folder, add the user.
    const QByteArray hash =
        QCryptographicHash::hash(folder_.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    QString name = QStringLiteral("zepaclip-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
    if (alternative > 0) name += QStringLiteral("-%1").arg(alternative);
    return name;
}

bool SingleInstance::claim() {
    lock_ = std::make_unique<QLockFile>(lockPath());
    // Only a live owner keeps the lock: a copy that crashed or was killed leaves a stale file that
    // is taken over at once. The lock is held for the whole run, so no age limit.
    lock_->setStaleLockTime(0);
    // The lock names this process, host, machine and boot: for the owner's eyes only, like every
    // other file here. The mask is set before the file exists, so it is never readable by others;
    // nothing else runs yet that creates files.
    const mode_t mask = ::umask(077);
    const bool locked = lock_->tryLock(0);
    ::umask(mask);
    if (locked) {
        listen();
        return true;
    }
    if (lock_->error() == QLockFile::LockFailedError) {
        // A live copy holds the folder. It may still be starting, so give its socket a moment.
        askRunningCopy(5000);
        return false;
    }
    // A folder we may not write to (installed read-only): the socket alone keeps copies apart.
    lock_.reset();
    if (askRunningCopy(0)) return false;
    listen();
    return true;
}

int SingleInstance::connectToCopy() const {
    for (int n = 0; n < kAlternatives; ++n) {
        int fd = -1;
        if (holderOf(serverName(n), &fd) == Holder::Us) return fd;
    }
    return -1;
}

SingleInstance::Asked SingleInstance::ask(const QByteArray& line, QByteArray* reply, int waitMs) const {
    const int fd = connectToCopy();
    if (fd < 0) return Asked::NoCopy;
    const QDeadlineTimer deadline(waitMs);
    if (::send(fd, line.constData(), static_cast<size_t>(line.size()), MSG_NOSIGNAL) != line.size()) {
        ::close(fd);
        return Asked::NoAnswer;
    }
    char buffer[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(qMax<qint64>(0, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return n == 0 ? Asked::Answered : Asked::NoAnswer;
        }
        if (reply) reply->append(buffer, n);
    }
    ::close(fd);
    return Asked::NoAnswer;
}

bool SingleInstance::askRunningCopy(int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // Only a copy of our own user counts; another user's socket under one of our names is
        // passed over.
        for (int n = 0; n < kAlternatives; ++n) {
            int fd = -1;
            if (holderOf(serverName(n), &fd) != Holder::Us) continue;
            const bool sent = ::send(fd, kShow.constData(), static_cast<size_t>(kShow.size()),
                                     MSG_NOSIGNAL) == kShow.size();
            ::close(fd);
            return sent;
        }
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
}

void SingleInstance::listen() {
    for (int n = 0; n < kAlternatives; ++n) {
        const QString name = serverName(n);
        sockaddr_un addr;
        const socklen_t len = addressOf(name, &addr);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0 && ::listen(fd, 16) == 0) {
            listenFd_ = fd;
            listening_ = name;
            notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read);
            connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::takeConnection);
            return;
        }
        const int err = errno;
        ::close(fd);
        // Taken by someone else (or by a copy of ours that lost its lock file): the next name.
        if (err != EADDRINUSE) return;
    }
}

void SingleInstance::takeConnection() {
    for (;;) {
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) return;
        // Only the same user may ask.
        if (!sameUser(client)) {
            ::close(client);
            continue;
        }
        if (askers_.size() >= kMaxAskers) dropAsker(askers_.first().fd);
        // The asker writes at once, but the window never waits for it: its line is read when it
        // comes, and an asker that says nothing is dropped after a while.
        Asker asker;
        asker.fd = client;
        asker.notifier = new QSocketNotifier(client, QSocketNotifier::Read, this);
        connect(asker.notifier, &QSocketNotifier::activated, this, [this, client] { readAsker(client); });
        asker.timer = new QTimer(this);
        asker.timer->setSingleShot(true);
        connect(asker.timer, &QTimer::timeout, this, [this, client] { dropAsker(client); });
        asker.timer->start(kAskerMs);
        askers_ << asker;
        readAsker(client);
    }
}

void SingleInstance::readAsker(int fd) {
    for (Asker& asker : askers_) {
        if (asker.fd != fd) continue;
        char buffer[64];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof(buffer));
            if (n > 0) {
                asker.received.append(buffer, n);
                const qsizetype end = asker.received.indexOf('\n');
                if (end >= 0) {
                    handleLine(fd, asker.received.left(end));
                    return;
                }
                if (asker.received.size() > kMaxLine) break; // not one of ours
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
            break; // end of stream or an error
        }
        dropAsker(fd);
        return;
    }
}

void SingleInstance::handleLine(int fd, const QByteArray& line) {
    if (line == "show" || line == "toggle") {
        dropAsker(fd);
        if (line == "show")
            emit activationRequested();
        else
            emit toggleRequested();
        return;
    }
    for (Asker& asker : askers_) {
        if (asker.fd != fd) continue;
        asker.notifier->setEnabled(false);
        asker.out = answer ? answer(line) : QByteArray();
        asker.written = 0;
        asker.writer = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        connect(asker.writer, &QSocketNotifier::activated, this, [this, fd] { writeAnswer(fd); });
        writeAnswer(fd);
        return;
    }
}

void SingleInstance::writeAnswer(int fd) {
    for (Asker& asker : askers_) {
        if (asker.fd != fd) continue;
        while (asker.written < asker.out.size()) {
            const ssize_t n = ::send(fd, asker.out.constData() + asker.written,
                                     static_cast<size_t>(asker.out.size() - asker.written), MSG_NOSIGNAL);
            if (n > 0) {
                asker.written += n;
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                // An asker that stops reading is dropped once it has taken nothing for a while.
                asker.timer->start(kAnswerStallMs);
                return;
            }
            break;
        }
        dropAsker(fd);
        return;
    }
}

void SingleInstance::dropAsker(int fd) {
    for (qsizetype i = 0; i < askers_.size(); ++i) {
        if (askers_[i].fd != fd) continue;
        const Asker asker = askers_.takeAt(i);
        // Either may be the sender of the signal being handled: they go once it returns.
        asker.notifier->setEnabled(false);
        asker.notifier->deleteLater();
        asker.timer->stop();
        asker.timer->deleteLater();
        if (asker.writer) {
            asker.writer->setEnabled(false);
            asker.writer->deleteLater();
        }
        ::close(asker.fd);
        return;
    }
}
