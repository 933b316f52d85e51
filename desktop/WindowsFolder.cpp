// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/WindowsFolder.h"

namespace Shell {

QString GetWindowsDirectoryA() {
    return QStringLiteral("C:\\WINDOWS");
}

} // namespace Shell
