// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace Shell {
struct ShownMessage;
}

// What tests put in place of the desktop, the clock and the end of the process: one object for
// the whole program, where an empty member means the real thing. The program itself never sets
// them. A test holds a SeamsScope, which puts back what it found when the test ends, so nothing a
// test sets outlives it.
struct Seams {
    // The time that names archives.
    std::function<QDateTime()> clock;
    // An OK-only box: not shown; the hook sees what would have been.
    std::function<void(const Shell::ShownMessage&)> message;
    // A box with a choice: answered by the hook (the index of the button) instead of a person.
    std::function<int(const Shell::ShownMessage&, const QStringList& buttons)> ask;
    // The input box: the hook gives the typed text.
    std::function<QString(const QString& prompt, const QString& title)> input;
    // The browser start: false means the start failed.
    std::function<bool(const QString& commandLine)> browser;
    // Start-up and shutdown steps: a description for a step that should fail.
    std::function<std::optional<QString>(const QString& step)> failures;
    // Told the name of each start-up and shutdown step as it runs ("Form_Load/skin").
    std::function<void(const QString& step)> stepRan;
    // How shutdown ends the process.
    std::function<void()> endProcess;
    // The window shows captures at most this often (ms); 0 shows each at once.
    int showEveryMs = 150;
    // While the window is hidden, captures wait to be shown until it comes back; tests that
    // never show the window turn this off.
    bool deferWhileHidden = true;
};

Seams& seams();

class SeamsScope {
public:
    SeamsScope() : saved_(seams()) {}
    ~SeamsScope() { seams() = saved_; }
    SeamsScope(const SeamsScope&) = delete;
    SeamsScope& operator=(const SeamsScope&) = delete;

private:
    Seams saved_;
};
