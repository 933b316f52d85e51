// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The running settings: where this copy keeps its files (found at start) and what the settings
// file says (loaded by the window at start, changed only by the Options dialog). main holds the
// one object; the model, the window and the dialog are given it, and an archive job takes the
// folders it needs with it to the writer thread.
struct RunningSettings {
    QString appFolder;     // data/, the lock and a skin.she of the user's; no trailing '/'
    QString shareFolder;   // the manual and the default skin when installed; empty when portable
    QString txtPath;       // text archive folder
    QString imgPath;       // picture archive folder
    QString othPath;       // folder for Flash and other data (shown and stored only)
    bool autoSave = false; // true: archive a full history; false: overwrite it from 00

    // The image cache always stays under the application folder, whatever imgPath says; ends in '/'.
    QString imageCacheFolder() const;
    // The cache file of a picture label: imageCacheFolder() + label + ".bmp".
    QString cacheFile(const QString& label) const;
    // A folder setting as the archive writer uses it: a relative one is taken below the
    // application folder.
    QString resolveFolder(const QString& folder) const;
};
