// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// The clock that names archives; tests set their own.
namespace Shell {

QDateTime now();
void setClock(std::function<QDateTime()> clock); // empty restores the real clock

} // namespace Shell
