// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/Lifecycle.h"

#include <QCoreApplication>

namespace Lifecycle {

namespace {
Planter& planter() {
    static Planter p;
    return p;
}
std::function<void()>& ender() {
    static std::function<void()> e;
    return e;
}
} // namespace

bool Sequence::run(const QString& name, const Step& step) {
    trace().append(name);
    if (const std::optional<QString> planted = planter() ? planter()(name) : std::nullopt) {
        if (!planted->isEmpty()) lastFailure_ = *planted;
        return false;
    }
    QString error;
    const bool ok = step(&error);
    // A step that merely reports a bad result has no description and keeps the earlier one.
    if (!ok && !error.isEmpty()) lastFailure_ = error;
    return ok;
}

QStringList& trace() {
    static QStringList steps;
    return steps;
}

void setFailures(Planter p) {
    planter() = std::move(p);
}

void setEndProcess(std::function<void()> end) {
    ender() = std::move(end);
}

void endProcess() {
    if (ender()) {
        ender()();
        return;
    }
    // Leaves the event loop at once: no handler runs after this.
    QCoreApplication::exit(0);
}

} // namespace Lifecycle
