// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/RunningSettings.h"

// The running settings the tests' models, windows and dialogs are given: one object for the
// test program, as main holds one for the program.
RunningSettings& testSettings();

// Its fields and folders by short names, as the tests read and set them.
namespace Running {
inline QString& appFolder = testSettings().appFolder;
inline QString& txtPath = testSettings().txtPath;
inline QString& imgPath = testSettings().imgPath;
inline QString& othPath = testSettings().othPath;
inline bool& autoSave = testSettings().autoSave;
inline QString imageCacheFolder() {
    return testSettings().imageCacheFolder();
}
inline QString funCacheFile(const QString& label) {
    return testSettings().cacheFile(label);
}
} // namespace Running
