// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace TemporaryFiles {

// Removes the temporaries a killed copy left in these folders (files named with
// FileWriter::temporaryPrefix() that no live writer holds locked). Returns how many went.
int removeLeftovers(const QStringList& folders);

} // namespace TemporaryFiles
