// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/Clock.h"

namespace Shell {

namespace {
std::function<QDateTime()>& clockFn() {
    static std::function<QDateTime()> fn;
    return fn;
}
} // namespace

QDateTime now() {
    return clockFn() ? clockFn()() : QDateTime::currentDateTime();
}
void setClock(std::function<QDateTime()> clock) {
    clockFn() = std::move(clock);
}

} // namespace Shell
