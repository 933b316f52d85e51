// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/TerminationSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Pumps events in 20 ms slices until the expected number of signals has come in or 5 seconds pass,
// then pumps once more, so an extra delivery lands in the returned list and makes the comparison
// fail.
QList<int> collect(TerminationSignals& t, int expected) {
    QList<int> got;
    QObject::connect(&t, &TerminationSignals::received, [&got](int n) { got.append(n); });
    const QDeadlineTimer deadline(5000);
    while (got.size() < expected && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Anything more that was pending arrives too.
    QCoreApplication::processEvents();
    return got;
}

// A fresh instance per signal; raise delivers the signal to this thread, and the test only
// continues if the process survives it and exactly that number comes out of received.
TEST(TerminationSignals, EachEndingSignalReachesTheEventLoopInsteadOfKillingTheProcess) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        TerminationSignals t;
        ASSERT_TRUE(t.active());
        ASSERT_EQ(::raise(number), 0);
        EXPECT_EQ(collect(t, 1), QList<int>{number}) << "signal " << number;
    }
}

// sig_atomic_t, volatile, is the type a signal handler may write and the test may then read.
volatile sig_atomic_t earlierHandlerRan = 0;
extern "C" void earlierHandler(int) {
    earlierHandlerRan = 1;
}

// The earlier SIGTERM handler must stay silent while t lives and run once t is destroyed, and an
// ignored SIGHUP is neither received nor fatal; both dispositions are put back at the end.
TEST(TerminationSignals, TheEarlierHandlersComeBackAndAnIgnoredHangupStaysIgnored) {
    struct sigaction mine = {}, savedTerm = {}, savedHup = {};
    mine.sa_handler = earlierHandler;
    sigemptyset(&mine.sa_mask);
    ASSERT_EQ(::sigaction(SIGTERM, &mine, &savedTerm), 0);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &savedHup), 0);
    {
        TerminationSignals t;
        ASSERT_TRUE(t.active());
        // nohup asked for the hang-up to be ignored: it neither ends nor reaches the program.
        ASSERT_EQ(::raise(SIGHUP), 0);
        ASSERT_EQ(::raise(SIGTERM), 0);
        EXPECT_EQ(collect(t, 1), QList<int>{SIGTERM});
        EXPECT_EQ(earlierHandlerRan, 0);
    }
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_EQ(earlierHandlerRan, 1);
    ::sigaction(SIGTERM, &savedTerm, nullptr);
    ::sigaction(SIGHUP, &savedHup, nullptr);
}

// While first holds the signals, second reports inactive, and SIGINT goes to first alone.
TEST(TerminationSignals, OnlyOneInstanceHoldsTheSignals) {
    TerminationSignals first;
    TerminationSignals second;
    EXPECT_TRUE(first.active());
    EXPECT_FALSE(second.active());
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_EQ(collect(first, 1), QList<int>{SIGINT});
}

} // namespace
