// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The window's look: a Qt style sheet file applied to the whole program, dialogs included.
namespace Shell {

// Applies the style sheet in file. A missing, unreadable or broken file leaves the program
// unskinned and returns false with the reason in *error.
bool attachSkin(const QString& file, QString* error);

} // namespace Shell
