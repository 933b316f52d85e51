/*
 * Answers the Windows folder with one fixed path.
 */
#include "shell/WindowsFolder.h"

namespace Shell {

QString GetWindowsDirectoryA() {
    return QStringLiteral("C:\\WINDOWS");
}

} // namespace Shell
