// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/EntryIndex.h"

#include <QByteArray>
#include <functional>

// What the running copy answers a command line (list, print LABEL, copy LABEL). An answer is one
// status line, "0" or "<exit status> <message>", then for "0" what the command prints.
namespace RemoteAnswers {

// Exit statuses of the commands to the running copy (the client exits with them).
inline constexpr int kExitNoCopy = 3;
inline constexpr int kExitUnknownLabel = 4;
inline constexpr int kExitNotText = 5;
inline constexpr int kExitUsage = 2;

// copy: puts an entry on the clipboard as the window's copy-back does.
QByteArray answer(const ClipHistory& history, const QByteArray& line,
                  const std::function<void(const EntryIndex::Entry&)>& copy);

// One line per entry, texts then pictures, oldest first: label, kind, size (UTF-8 bytes of a
// text, W×H of a picture), first line, separated by tabs.
QByteArray listing(const ClipHistory& history);

// The client's side: splits an answer into its exit status, what goes to standard output and
// what to standard error. A malformed answer is status 1.
struct Reply {
    int status = 1;
    QByteArray out;
    QByteArray err;
};
Reply parse(const QByteArray& answer);

} // namespace RemoteAnswers
