// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

// The clock that names archives (tests set their own in the seams).
namespace Shell {

QDateTime now();

} // namespace Shell
