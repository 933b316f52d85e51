// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct RunningSettings;

// The per-user settings store: one INI file, $XDG_CONFIG_HOME/Zepa超级剪贴板.ini, with the
// sections [Path] and [Option]. Failures never reach the caller: a read that fails gives the
// default, a write that fails leaves the file as it was. A file that may hold serialized values
// (which this program never writes, and which Qt would decode) reads as all defaults; a write
// sets it aside as "<file>.damaged" first.
class SettingsStore {
public:
    // The stored text when the key exists (also when it is empty), else defaultValue.
    static QString read(const QString& section, const QString& key, const QString& defaultValue);
    // Creates or replaces the value; false when the file could not be written.
    static bool write(const QString& section, const QString& key, const QString& value);

    // Fills txtPath, imgPath, othPath and autoSave, in that order (defaults below appFolder).
    static void loadSettings(RunningSettings& settings);
    // What the Options dialog's OK stores, in the file and in settings: the three folders only
    // for the archive choice.
    static void saveOptions(RunningSettings& settings, bool archive, const QString& txt, const QString& img,
                            const QString& oth);

    // "True"/"False" in any letter case, or a number (true unless 0); anything else fails.
    static bool toBoolean(const QString& text, bool* ok);
};
