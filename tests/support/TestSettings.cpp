// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSettings.h"

// Built on first call and shared by every test in the program.
RunningSettings& testSettings() {
    static RunningSettings settings;
    return settings;
}
