// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The window's look: a Qt style sheet file applied to the whole program, dialogs included.
namespace Shell {

// Draws every control with Qt's Fusion style and a fixed light palette, whatever style and
// colours the desktop's theme asks for: the skin paints light boxes and dark text, and a dark
// theme's palette would otherwise draw radio buttons, check marks and scroll bars dark on them.
// Called once before the first window.
void useOwnStyle();

// Applies the style sheet in file. A missing, unreadable or broken file leaves the program
// unskinned and returns false with the reason in *error.
bool attachSkin(const QString& file, QString* error);

// The style sheet that a skin file's bytes hold; nothing when they hold none (too large, not
// UTF-8, or binary).
std::optional<QString> skinSheet(const QByteArray& bytes);

// A skin file larger than this is no style sheet; attachSkin reads no more than one byte past it.
constexpr qint64 kLargestSkin = 1024 * 1024;

} // namespace Shell
