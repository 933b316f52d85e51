// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;
class QTimer;

// One running copy per application folder: two copies would fill and delete the same image
// cache. The first copy holds a lock file in the folder and listens on a local (abstract Unix)
// socket named after the folder and the user; a later start only asks it to come to the front.
// Abstract names are open to every user of the machine, so both ends check the other's
// credentials: a name another user took first is passed over for the next one, and nobody else
// is answered. A connection that sends nothing is never waited for.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& appFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this copy is the one to run. Otherwise the running copy has been asked to show
    // itself (as far as it answers) and this one should end.
    bool claim();

    QString lockPath() const;
    // The first name tried; serverName(n) the n-th alternative, used when another user holds the
    // ones before.
    QString serverName(int alternative = 0) const;
    // The name this copy listens on, empty when it listens on none.
    QString listeningName() const { return listening_; }

    static constexpr int kAlternatives = 8;

signals:
    // Another start from the same folder wants the window in front.
    void activationRequested();

private:
    struct Asker {
        int fd = -1;
        QSocketNotifier* notifier = nullptr;
        QTimer* timer = nullptr;
        QByteArray received;
    };

    bool askRunningCopy(int waitMs);
    void listen();
    void takeConnection();
    void readAsker(int fd);
    void dropAsker(int fd);

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    int listenFd_ = -1;
    QString listening_;
    QSocketNotifier* notifier_ = nullptr;
    QList<Asker> askers_;
};
