// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The file-system service: deletes every file that matches a wildcard pattern in one folder.
class FileSys {
public:
    // pattern is a folder followed by a file-name wildcard ("/x/temp/*.bmp"). Goes on past a file
    // it cannot delete and, like an unforced delete, leaves files the user may not write.
    // Returns how many files were deleted.
    int DeleteFile(const QString& pattern) const;
};
