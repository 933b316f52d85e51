// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/PrimarySelection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

constexpr int kSettle = 60; // in place of the half second

ClipboardSnapshot textSnapshot(const QString& text, const QByteArray& hint = {}) {
    ClipboardSnapshot s;
    s.formats = {QStringLiteral("text/plain;charset=utf-8")};
    s.textFormat = s.formats.first();
    s.text = text;
    s.passwordHint = hint;
    return s;
}

// Lets the event loop run for ms milliseconds.
void runFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(PrimarySelection, ATextIsTakenOnceItStaysTheSameForHalfASecond) {
    PrimarySelection primary;
    primary.setSettleMs(kSettle);
    QStringList taken;
    QObject::connect(&primary, &PrimarySelection::textSettled, [&](const QString& t) { taken << t; });
    // A selection being dragged: each step replaces the last before it settles.
    primary.take(textSnapshot(QStringLiteral("sel")));
    runFor(kSettle / 3);
    primary.take(textSnapshot(QStringLiteral("selected")));
    runFor(kSettle / 3);
    EXPECT_TRUE(taken.isEmpty()); // not yet settled
    runFor(kSettle * 3);
    EXPECT_EQ(taken, QStringList{QStringLiteral("selected")});

    // The same text selected again is no new text; a different one is.
    primary.take(textSnapshot(QStringLiteral("selected")));
    runFor(kSettle * 3);
    primary.take(textSnapshot(QStringLiteral("other")));
    runFor(kSettle * 3);
    EXPECT_EQ(taken, (QStringList{QStringLiteral("selected"), QStringLiteral("other")}));
}

TEST(PrimarySelection, ASecretOrAnEmptySelectionTakesNothingAndDropsWhatWasPending) {
    PrimarySelection primary;
    primary.setSettleMs(kSettle);
    QStringList taken;
    QObject::connect(&primary, &PrimarySelection::textSettled, [&](const QString& t) { taken << t; });
    primary.take(textSnapshot(QStringLiteral("password"), "secret"));
    runFor(kSettle * 3);
    primary.take(textSnapshot(QStringLiteral("pending")));
    primary.take(textSnapshot(QStringLiteral("hunter2"), "secret"));
    runFor(kSettle * 3);
    primary.take(textSnapshot(QString()));
    ClipboardSnapshot picture;
    picture.formats = {QStringLiteral("image/png")};
    primary.take(picture);
    runFor(kSettle * 3);
    EXPECT_TRUE(taken.isEmpty()) << taken.join(QLatin1Char(',')).toStdString();
}

} // namespace
