// SPDX-License-Identifier: GPL-3.0-or-later
#include "seams/Seams.h"

// Built on the first call; every caller gets this same object.
Seams& seams() {
    static Seams the;
    return the;
}
