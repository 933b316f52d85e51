#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QSocketNotifier>
#include <QThread>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QByteArray kShow = QByteArrayLiteral("show\n");

// An abstract socket address: no file to leave behind when a copy is killed.
socklen_t addressOf(const QString& name, sockaddr_un* addr) {
    *addr = {};
    addr->sun_family = AF_UNIX;
    const QByteArray bytes = name.toUtf8().left(static_cast<qsizetype>(sizeof(addr->sun_path)) - 1);
    std::copy(bytes.begin(), bytes.end(), addr->sun_path + 1);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(bytes.size()));
}
} // namespace

SingleInstance::SingleInstance(const QString& appFolder, QObject* parent)
    : QObject(parent),
      folder_(QDir(appFolder).canonicalPath().isEmpty() ? appFolder : QDir(appFolder).canonicalPath()) {}

SingleInstance::~SingleInstance() {
    delete notifier_;
    if (listenFd_ >= 0) ::close(listenFd_);
}

QString SingleInstance::lockPath() const {
    return folder_ + QStringLiteral("/.zepaclip.lock");
}

QString SingleInstance::serverName() const {
    // Socket names are short and shared by all users of the machine: hash the folder, add the user.
    const QByteArray hash =
        QCryptographicHash::hash(folder_.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("zepaclip-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool SingleInstance::claim() {
    lock_ = std::make_unique<QLockFile>(lockPath());
    // Only a live owner keeps the lock: a copy that crashed or was killed leaves a stale file that
    // is taken over at once. The lock is held for the whole run, so no age limit.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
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

bool SingleInstance::askRunningCopy(int waitMs) {
    sockaddr_un addr;
    const socklen_t len = addressOf(serverName(), &addr);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0;
        if (connected) {
            const bool sent =
                ::write(fd, kShow.constData(), static_cast<size_t>(kShow.size())) == kShow.size();
            ::close(fd);
            return sent;
        }
        ::close(fd);
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
}

void SingleInstance::listen() {
    sockaddr_un addr;
    const socklen_t len = addressOf(serverName(), &addr);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), len) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return;
    }
    listenFd_ = fd;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::takeConnection);
}

void SingleInstance::takeConnection() {
    for (;;) {
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        // Abstract sockets carry no file permissions: only the same user may ask.
        ucred peer{};
        socklen_t peerLen = sizeof(peer);
        const bool sameUser =
            ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &peerLen) == 0 && peer.uid == ::getuid();
        char buffer[16] = {};
        pollfd p{client, POLLIN, 0};
        // The asking copy writes at once; a client that sends nothing is not waited for long.
        const ssize_t n = sameUser && ::poll(&p, 1, 200) > 0 ? ::read(client, buffer, sizeof(buffer) - 1) : 0;
        ::close(client);
        if (n > 0 && QByteArray(buffer, static_cast<qsizetype>(n)).contains("show"))
            emit activationRequested();
    }
}
