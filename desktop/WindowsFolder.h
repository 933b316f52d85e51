// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The Windows folder as the help commands expect it. Linux has none, so the layer reports the
// usual one; the help commands only take its drive root.
namespace Shell {

QString GetWindowsDirectoryA();

} // namespace Shell
