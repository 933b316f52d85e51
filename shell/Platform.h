#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class ClipboardPort;

// The rest of the thin layer over the desktop: the clipboard in use, the pending-event pump,
// the clock that names archives, and file copies.
namespace Shell {

ClipboardPort* clipboard();
void setClipboard(ClipboardPort* port);

void processPendingEvents();

QDateTime now();
void setClock(std::function<QDateTime()> clock); // empty restores the real clock

// Copies a file to a name that must not exist yet. On failure the reason is in *error and no
// partial target is left behind.
bool copyFileNew(const QString& from, const QString& to, QString* error);

} // namespace Shell
