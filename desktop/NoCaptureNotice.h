// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace Shell {

// The box that says this desktop lets no program watch the clipboard, and what to do.
void explainNoCapture(QWidget* parent);

} // namespace Shell
