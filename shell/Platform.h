// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// The rest of the thin layer over the desktop: the pending-event pump and the clock that names
// archives.
namespace Shell {

void processPendingEvents();

QDateTime now();
void setClock(std::function<QDateTime()> clock); // empty restores the real clock

} // namespace Shell
