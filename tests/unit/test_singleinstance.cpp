#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool waitUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(5000);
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
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++requests; });
    ASSERT_TRUE(first.claim());

    SingleInstance second(folder.path());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(waitUntil([&] { return requests == 1; }));

    // Another folder is another program.
    QTemporaryDir other;
    SingleInstance elsewhere(other.path());
    EXPECT_TRUE(elsewhere.claim());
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
    ASSERT_TRUE(
        lock.setFileTime(QDateTime::currentDateTime().addSecs(-6 * 3600), QFileDevice::FileModificationTime));
    lock.close();
    SingleInstance second(folder.path());
    EXPECT_FALSE(second.claim());
}

TEST(SingleInstance, TheFolderIsFreeAgainOnceTheFirstCopyEnds) {
    QTemporaryDir folder;
    {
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
    gone.kill();
    ASSERT_TRUE(gone.waitForFinished());
    SingleInstance probe(folder.path());
    QFile lock(probe.lockPath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(deadPid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
               QSysInfo::machineHostName().toUtf8() + '\n');
    lock.close();

    SingleInstance next(folder.path());
    EXPECT_TRUE(next.claim());
}

} // namespace
