// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/Clock.h"

#include "seams/Seams.h"

namespace Shell {

// An installed seams().clock takes precedence, letting tests fix the time; otherwise it returns
// the local system time.
QDateTime now() {
    const auto& clock = seams().clock;
    return clock ? clock() : QDateTime::currentDateTime();
}

} // namespace Shell
