#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <unistd.h>

namespace {
const QByteArray kShow = QByteArrayLiteral("show\n");
}

SingleInstance::SingleInstance(const QString& appFolder, QObject* parent)
    : QObject(parent),
      folder_(QDir(appFolder).canonicalPath().isEmpty() ? appFolder : QDir(appFolder).canonicalPath()) {}

SingleInstance::~SingleInstance() = default;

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
    const QDeadlineTimer deadline(waitMs);
    do {
        QLocalSocket socket;
        socket.connectToServer(serverName());
        if (socket.waitForConnected(500)) {
            socket.write(kShow);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return true;
        }
        if (deadline.hasExpired()) break;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

void SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a killed copy would make listen() fail.
    QLocalServer::removeServer(serverName());
    if (!server_->listen(serverName())) return;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            auto take = [this, socket] {
                if (socket->readAll().contains("show")) emit activationRequested();
            };
            connect(socket, &QLocalSocket::readyRead, this, take);
            if (socket->bytesAvailable() > 0) take();
        }
    });
}
