// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtWarnings.h"
#include "desktop/Skin.h"
#include "seams/Seams.h"

#include <QApplication>
#include <QMutex>
#include <QStandardPaths>
#include <QStringList>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

namespace {

// What the offscreen platform the tests run on says about requests it cannot carry out: limits
// of the test platform, not faults of the program. The runtime folder notice comes from running
// without a desktop session (as CI does).
const char* const kPlatformNotices[] = {
    "This plugin does not support",
    "XDG_RUNTIME_DIR not set",
};

QMutex lock;
bool inTest = false;
QStringList expected;
QStringList unexpected;
QtMessageHandler previous = nullptr;

bool excused(const QString& message) {
    for (const char* notice : kPlatformNotices)
        if (message.contains(QLatin1String(notice))) return true;
    for (const QString& part : expected)
        if (message.contains(part)) return true;
    return false;
}

void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        QMutexLocker locked(&lock);
        if (inTest && !excused(message)) unexpected << message;
    }
    if (previous) {
        previous(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

// Fails a test that logged a warning it did not expect. End events reach this listener before
// the result printer, so the test is reported as failed.
class WarningCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        QMutexLocker locked(&lock);
        inTest = true;
        expected.clear();
        unexpected.clear();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        QStringList seen;
        {
            QMutexLocker locked(&lock);
            inTest = false;
            seen.swap(unexpected);
        }
        for (const QString& message : seen)
            ADD_FAILURE() << "Qt warning not expected by the test: " << message.toStdString();
    }
};

// Whatever a test puts in the seams (clock, boxes, browser, failures, end of process) is gone when
// it ends, also when it fails before its own clean-up.
class SeamsReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { scope.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override { scope.reset(); }
    std::optional<SeamsScope> scope;
};

} // namespace

namespace QtWarnings {

void expect(const QString& part) {
    QMutexLocker locked(&lock);
    expected << part;
}

} // namespace QtWarnings

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    previous = qInstallMessageHandler(&record);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // The look the program gives itself at start-up.
    Shell::useOwnStyle();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new WarningCheck);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeamsReset);
    return RUN_ALL_TESTS();
}
