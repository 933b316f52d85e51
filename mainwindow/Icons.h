// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The program's own pictures, compiled in: the program icon (16, 32 and 64 pixels; also the
// notification-area icon) and the toolbar icons at 1x and 2x.
namespace Icons {
QIcon program();
// Toolbar icon by toolbar index (0-3, 5-8); an empty icon for any other index.
QIcon tool(int index);
} // namespace Icons
