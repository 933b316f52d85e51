// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Platform.h"

#include <QCoreApplication>

namespace Shell {

namespace {
// An empty function means the real clock is used.
std::function<QDateTime()>& clockFn() {
    static std::function<QDateTime()> fn;
    return fn;
}
} // namespace

void processPendingEvents() {
    QCoreApplication::processEvents();
}

QDateTime now() {
    // Tests fix the time through setClock; otherwise the current local time is returned.
    return clockFn() ? clockFn()() : QDateTime::currentDateTime();
}
void setClock(std::function<QDateTime()> clock) {
    clockFn() = std::move(clock);
}

} // namespace Shell
