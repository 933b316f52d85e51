// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <optional>

// The steps of start-up and shutdown. Each step stands alone: one that fails is skipped, its
// description is kept for the start-up error message, and the next step runs.
namespace Lifecycle {

// A step's work: true when it succeeded, else false with a description in *error.
using Step = std::function<bool(QString* error)>;

class Sequence {
public:
    // Runs step unless a failure is planted for it; returns whether it succeeded.
    bool run(const QString& name, const Step& step);
    // The description of the most recent failure, empty when none failed.
    const QString& lastFailure() const { return lastFailure_; }

private:
    QString lastFailure_;
};

// Ends the process (tests put their own end in seams().endProcess; chosen steps fail through
// seams().failures). Returns whether the event loops were told to end: those running at the
// time leave, but a loop started later (the main one, after a start-up box) would not know, so
// the caller keeps the answer for it.
bool endProcess();

} // namespace Lifecycle
