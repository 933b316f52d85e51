// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Every Qt warning or critical message logged while a test runs fails that test (main.cpp checks
// at the end of each test), unless the test declared it here first.
namespace QtWarnings {

// Messages containing part are expected for the rest of the current test: they are printed, but
// fail nothing.
void expect(const QString& part);

} // namespace QtWarnings
