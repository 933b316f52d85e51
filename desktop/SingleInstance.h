// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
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

    // A command line's request to the running copy of this folder: `line` ends in a newline;
    // whatever the copy answers (until it closes) lands in *reply. False when no copy of ours
    // listens, or it did not answer within waitMs.
    enum class Asked { Answered, NoCopy, NoAnswer };
    Asked ask(const QByteArray& line, QByteArray* reply, int waitMs = 10000) const;

    // The running copy's answer to a request other than show and toggle; it is written back to
    // the asker without the window waiting for it.
    std::function<QByteArray(const QByteArray& line)> answer;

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
    // A command line asks to show the window, or to hide it when it is the active one.
    void toggleRequested();

private:
    struct Asker {
        int fd = -1;
        QSocketNotifier* notifier = nullptr;
        QTimer* timer = nullptr;
        QByteArray received;
        QByteArray out; // the answer still to write
        qsizetype written = 0;
        QSocketNotifier* writer = nullptr;
    };

    bool askRunningCopy(int waitMs);
    void listen();
    void takeConnection();
    void readAsker(int fd);
    void dropAsker(int fd);
    void handleLine(int fd, const QByteArray& line);
    void writeAnswer(int fd);
    int connectToCopy() const;

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    int listenFd_ = -1;
    QString listening_;
    QSocketNotifier* notifier_ = nullptr;
    QList<Asker> askers_;
};
