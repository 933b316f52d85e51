#pragma once

#include "shell/ClipboardPort.h"

#include <memory>

// The clipboard the program reads: through a reader of our own where one can start on this
// desktop, else through Qt's clipboard (said on standard error). Call after the application
// object exists.
std::unique_ptr<ClipboardPort> openSystemClipboard();
