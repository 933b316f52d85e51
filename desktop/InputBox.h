// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

// A modal one-line question with OK and Cancel. Tests install an answer hook so that no box ever
// waits for a person.
namespace Shell {

// The typed text, or an empty text for Cancel. The field starts empty. While the box is open,
// events (clipboard notices included) go on being handled.
QString inputBox(const QString& prompt, const QString& title, QWidget* parent = nullptr);
// With seams().input set, no box is shown: the hook gives the answer.

} // namespace Shell
