// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/Lifecycle.h"

#include "seams/Seams.h"

#include <QCoreApplication>

namespace Lifecycle {

bool Sequence::run(const QString& name, const Step& step) {
    if (const auto& ran = seams().stepRan) ran(name);
    const auto& failures = seams().failures;
    if (const std::optional<QString> planted = failures ? failures(name) : std::nullopt) {
        if (!planted->isEmpty()) lastFailure_ = *planted;
        return false;
    }
    QString error;
    const bool ok = step(&error);
    // A step that merely reports a bad result has no description and keeps the earlier one.
    if (!ok && !error.isEmpty()) lastFailure_ = error;
    return ok;
}

bool endProcess() {
    if (const auto& end = seams().endProcess) {
        end();
        return false;
    }
    // Leaves every event loop at once, the main one and those of boxes open within it: no handler
    // runs after this, and a box opened by the code that unwinds returns at once.
    QCoreApplication::exit(0);
    return true;
}

} // namespace Lifecycle
