// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/ArchiveOutbox.h"

#include <QString>

class ClipHistory;
class QWidget;

// What the program does with entries still held for the archive when it ends and when it starts.
namespace HeldEntries {

// Start: archives what earlier runs held, before anything else is captured, and says so once.
void archiveEarlier(ClipHistory& history, QWidget* parent = nullptr);

// Exit: one last try; while entries are still held and somebody can be asked, a box offers
// 重试 and 退出. On 退出 (or without anybody to ask: a logout, a signal) every held entry stays in
// a file for the next start; what not even that keeps is said, in the box or on standard error.
// Returns how many entries were lost.
int finish(ClipHistory& history, bool canAsk, QWidget* parent = nullptr);

// The exit box's text for what keep() found.
QString exitText(const ArchiveOutbox::Kept& kept);
// The tray tooltip while this many entries wait.
QString trayTip(int texts, int pictures);

} // namespace HeldEntries
