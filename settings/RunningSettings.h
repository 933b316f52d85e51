// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The running settings: loaded once at start-up, changed only by the Options dialog.
namespace Module1 {

extern QString appFolder; // folder of the running program, no trailing '/'
extern QString txtPath;   // text archive folder
extern QString imgPath;   // picture archive folder
extern QString othPath;   // folder for Flash and other data (shown and stored only)
extern bool autoSave;     // true: archive a full history; false: overwrite it from 00

// The image cache always stays under the program, whatever imgPath says; ends in '/'.
QString imageCacheFolder();
// A folder setting as the archive writer uses it: a relative one is taken below the program.
QString resolveFolder(const QString& folder);

} // namespace Module1
