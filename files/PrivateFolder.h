// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Files {

// Creates path and every missing folder above it, each new one private to the user (0700 whatever
// the umask); folders that exist keep the mode their owner gave them. True when path is a folder
// afterwards; otherwise error (when given) holds the system's reason.
bool makePrivateFolder(const QString& path, QString* error = nullptr);

// The system's reason for errno err, as messages show it.
QString systemReason(int err);

} // namespace Files
