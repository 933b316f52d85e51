#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

// One running copy per application folder: two copies would fill and delete the same image
// cache. The first copy holds a lock file in the folder and listens on a local (abstract Unix)
// socket named after the folder and the user; a later start only asks it to come to the front.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& appFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this copy is the one to run. Otherwise the running copy has been asked to show
    // itself (as far as it answers) and this one should end.
    bool claim();

    QString lockPath() const;
    QString serverName() const;

signals:
    // Another start from the same folder wants the window in front.
    void activationRequested();

private:
    bool askRunningCopy(int waitMs);
    void listen();

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    void takeConnection();

    int listenFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};
