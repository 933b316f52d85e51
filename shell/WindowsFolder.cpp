#include "shell/WindowsFolder.h"

namespace Module1 {
QString winDir;
}

namespace Shell {

int GetWindowsDirectoryA(QString& buffer, int size) {
    static const QString folder = QStringLiteral("C:\\WINDOWS");
    if (size <= folder.size()) return 0;
    buffer = folder + QString(size - folder.size(), QChar(u'\0'));
    return static_cast<int>(folder.size());
}

} // namespace Shell
