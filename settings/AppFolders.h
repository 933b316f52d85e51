// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct RunningSettings;

// Where the program keeps its files. Portable: a program folder that holds the manual and may be
// written keeps everything beside the binary, as a build folder does. Installed: the binary's
// folder belongs to the system, so the user's data go to $XDG_DATA_HOME/zepaclip and the manual
// and the skin come from the installed share folder.
namespace AppFolders {

struct Layout {
    bool installed = false;
    QString appFolder;   // data/, the lock and a skin.she of the user's; no trailing '/'
    QString shareFolder; // the manual and the default skin when installed; empty when portable
};

// programFolder: the folder of the running binary; dataHome: the user's data folder;
// shareFolder: where an install puts the manual and the skin.
Layout decide(const QString& programFolder, const QString& dataHome, const QString& shareFolder);

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
QString dataHome();

// The layout of the running binary. shareFromProgram: the share folder relative to the
// binary's folder (install prefixes differ; the layout below the prefix does not).
Layout detect(const QString& programFolder, const QString& shareFromProgram);

// Makes the layout the running one (its folders in settings). Installed, the application folder
// and its data folders are created private to the user; a folder that cannot be made is left to
// the code that writes into it to report.
void use(const Layout& layout, RunningSettings& settings);

// The folder whose readme.htm the manual command opens.
QString manualFolder(const RunningSettings& settings);
// The style sheet: a skin.she in the application folder, else the installed one.
QString skinFile(const RunningSettings& settings);

// Removes what a copy that was killed left in the picture cache: the cache files (图像NN.bmp),
// which belong to no entry, and half-written files whose names start with temporaryPrefix. Call
// only while holding the application folder. Returns how many went.
int removeStaleCache(const RunningSettings& settings, const QString& temporaryPrefix);

} // namespace AppFolders
