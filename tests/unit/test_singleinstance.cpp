// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Tests SingleInstance against real lock files, abstract Unix sockets, child processes and
// threads. Covered are claim() on a folder, lockPath, serverName and listeningName, the
// activationRequested and toggleRequested signals, and ask() with an answer callback. The claiming
// object only accepts connections and emits its signals while the Qt event loop runs in this
// thread. So waitUntil pumps events in slices of up to 20 ms until a condition holds, and gives up
// after 5 seconds. The tests cover lock permissions, an old but live lock, a lock left by a killed
// process, a foreign user holding the socket name, silent connections, and a 12 MiB answer read by
// another thread.
bool waitUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(5000);
    // The condition is checked before the deadline, so one that already holds returns at once
    // without pumping events.
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TEST(SingleInstance, ASecondStartFromTheSameFolderAsksTheFirstToShowAndDoesNotRun) {
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    int requests = 0;
    // Counts the requests that reach the first copy.
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++requests; });
    ASSERT_TRUE(first.claim());
    // The lock tells who runs where: the owner alone may read it.
    struct stat lockState {};
    ASSERT_EQ(::stat(QFile::encodeName(first.lockPath()).constData(), &lockState), 0);
    // Masking leaves the permission bits; 0600 is read and write for the owner only.
    EXPECT_EQ(lockState.st_mode & 0777, 0600u);

    SingleInstance second(folder.path());
    // The refused claim sends its request, but the first copy only sees it once events run, hence
    // waitUntil.
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(waitUntil([&] { return requests == 1; }));

    // Another folder is another program.
    QTemporaryDir other;
    SingleInstance elsewhere(other.path());
    EXPECT_TRUE(elsewhere.claim());
    // A different folder yields a different server name, and claiming it sends nothing to the
    // first copy.
    EXPECT_NE(elsewhere.serverName(), first.serverName());
    EXPECT_EQ(requests, 1);
}

TEST(SingleInstance, ALongRunningCopyKeepsItsLock) {
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    ASSERT_TRUE(first.claim());
    // The copy has run for hours: an old lock of a live process is not stale.
    QFile lock(first.lockPath());
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    // Backdating the lock by six hours must not make the second claim succeed while its owner
    // lives.
    ASSERT_TRUE(
        lock.setFileTime(QDateTime::currentDateTime().addSecs(-6 * 3600), QFileDevice::FileModificationTime));
    lock.close();
    SingleInstance second(folder.path());
    EXPECT_FALSE(second.claim());
}

TEST(SingleInstance, TheFolderIsFreeAgainOnceTheFirstCopyEnds) {
    QTemporaryDir folder;
    {
        // Leaving this scope destroys first, which is expected to release the folder.
        SingleInstance first(folder.path());
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(folder.path());
    EXPECT_TRUE(next.claim());
}

TEST(SingleInstance, ALockLeftByAKilledCopyDoesNotBlock) {
    QTemporaryDir folder;
    // The lock of a process that no longer runs, as a killed copy leaves it.
    QProcess gone;
    gone.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    // Killing the process and waiting for it leaves deadPid naming a process that has ended.
    gone.kill();
    ASSERT_TRUE(gone.waitForFinished());
    SingleInstance probe(folder.path());
    QFile lock(probe.lockPath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // Writes three newline-ended fields: the process id, the application name and the host name.
    lock.write(QByteArray::number(deadPid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
               QSysInfo::machineHostName().toUtf8() + '\n');
    lock.close();

    SingleInstance next(folder.path());
    EXPECT_TRUE(next.claim());
}

// Builds an abstract-namespace address. sun_path[0] stays zero from the value initialisation, and
// the name follows from byte 1 with no terminator. The length counts only the family field, that
// zero byte and the name. For example, a 10-byte name gives offsetof(sun_path) + 11.
sockaddr_un abstractAddress(const QString& name, socklen_t* len) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray bytes = name.toUtf8();
    std::copy(bytes.begin(), bytes.end(), addr.sun_path + 1);
    *len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(bytes.size()));
    return addr;
}

TEST(SingleInstance, AnotherUserHoldingOurSocketNameNeitherStopsUsNorHearsUs) {
    // Changing to uid 65534 in the child needs root.
    if (::getuid() != 0) GTEST_SKIP() << "needs root to be another user";
    QTemporaryDir folder;
    SingleInstance probe(folder.path());
    socklen_t len = 0;
    const sockaddr_un addr = abstractAddress(probe.serverName(), &len);
    int ready[2];
    // The pipe lets the parent wait until the child has bound and listens. Without it,
    // first.claim() could run before the name is taken.
    ASSERT_EQ(::pipe(ready), 0);
    // Another user binds our name first and listens (nobody's uid 65534).
    const pid_t squatter = ::fork();
    ASSERT_GE(squatter, 0);
    if (squatter == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The socket is made before privileges drop. setgid comes before setuid because once the
        // uid is dropped the group can no longer be changed.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), len) != 0 || ::listen(fd, 64) != 0)
            ::_exit(3);
        (void)!::write(ready[1], "r", 1);
        // The child stays bound until the parent kills it.
        for (;;)
            ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    SingleInstance first(folder.path());
    int requests = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++requests; });
    EXPECT_TRUE(first.claim());
    // The default name is held by the other user, so the first copy listens under a different,
    // non-empty name.
    EXPECT_NE(first.listeningName(), probe.serverName());
    EXPECT_FALSE(first.listeningName().isEmpty());
    // A second start finds us, not the stranger.
    SingleInstance second(folder.path());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(waitUntil([&] { return requests == 1; }));

    ::kill(squatter, SIGKILL);
    ::waitpid(squatter, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(SingleInstance, ConnectionsThatSayNothingNeverHoldUpARealRequest) {
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    int requests = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++requests; });
    ASSERT_TRUE(first.claim());
    socklen_t len = 0;
    const sockaddr_un addr = abstractAddress(first.listeningName(), &len);
    std::vector<int> silent;
    // Fifty non-blocking connections that never send. Processing events after each lets the first
    // copy accept them.
    for (int i = 0; i < 50; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&addr), len), 0);
        silent.push_back(fd);
        QCoreApplication::processEvents();
    }
    // Each silent connection once held the window for 200 ms: fifty of them, ten seconds.
    const QDeadlineTimer limit(3000);
    SingleInstance second(folder.path());
    EXPECT_FALSE(second.claim());
    // The limit ends the wait early, and the check on the next line decides the result.
    EXPECT_TRUE(waitUntil([&] { return requests == 1 || limit.hasExpired(); }));
    EXPECT_EQ(requests, 1);
    for (int fd : silent)
        ::close(fd);
}

TEST(SingleInstance, ARequestIsAnsweredWholeWhileTheWindowKeepsRunning) {
    QTemporaryDir folder;
    SingleInstance running(folder.path());
    int toggles = 0;
    QObject::connect(&running, &SingleInstance::toggleRequested, [&] { ++toggles; });
    // Larger than any socket buffer: the answer goes out in parts as the asker reads.
    const QByteArray big(12 * 1024 * 1024, 'x');
    QByteArray asked;
    // The callback receives the request line without its newline and returns the status line "0\n"
    // followed by the payload.
    running.answer = [&](const QByteArray& line) {
        asked = line;
        return QByteArray("0\n") + big;
    };
    const SingleInstance asker(folder.path());
    QByteArray reply;
    // With no copy claimed yet, ask reports NoCopy.
    EXPECT_EQ(asker.ask("list\n", &reply, 0), SingleInstance::Asked::NoCopy);
    ASSERT_TRUE(running.claim());

    // The asker waits for its answer; the copy that answers must go on handling events meanwhile.
    auto answered = std::async(std::launch::async, [&] { return asker.ask("print 文本03\n", &reply); });
    EXPECT_TRUE(
        waitUntil([&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(answered.get(), SingleInstance::Asked::Answered);
    EXPECT_EQ(asked, QByteArray("print 文本03"));
    // The payload plus the two bytes of "0\n".
    EXPECT_EQ(reply.size(), big.size() + 2);
    EXPECT_TRUE(reply == QByteArray("0\n") + big);

    // A toggle needs no reply text, so nullptr is passed; the running copy emits toggleRequested.
    auto toggled = std::async(std::launch::async, [&] { return asker.ask("toggle\n", nullptr); });
    EXPECT_TRUE(waitUntil([&] { return toggles == 1; }));
    EXPECT_EQ(toggled.get(), SingleInstance::Asked::Answered);
}

} // namespace
