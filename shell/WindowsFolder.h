#pragma once

#include <QString>

// The Windows folder as the help commands expect it. Linux has none, so the layer reports the
// usual one; the help commands only take its drive root.
namespace Shell {

// Writes the folder and a terminating NUL to the start of buffer, which keeps its length size.
// Returns the number of characters of the folder, 0 when it does not fit.
int GetWindowsDirectoryA(QString& buffer, int size);

} // namespace Shell

namespace Module1 {
// 64 characters: the folder, its terminator and the rest of the buffer, as read at start-up.
extern QString winDir;
} // namespace Module1
