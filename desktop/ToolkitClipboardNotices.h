// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

struct xcb_connection_t;

// Qt's own notices of CLIPBOARD changes on X11. Qt asks the X server for every owner change,
// which wakes its event thread and the window thread once per copy, although our reader has its
// own connection for that. While the window is away nobody can paste, so the notices are
// switched off then; switched on again, Qt is told once that the owner may have changed, so it
// drops the format list it kept of the old owner before anything is pasted.
class ToolkitClipboardNotices {
public:
    // Finds Qt's notice window on Qt's X connection; elsewhere (Wayland, offscreen) it finds
    // none and both calls below do nothing.
    ToolkitClipboardNotices();

    bool available() const { return window_ != 0; }
    bool suspended() const { return suspended_; }
    void suspend();
    void resume();

    // The window Qt owns selections with and receives the notices on: the one window of the
    // connection's own resources whose name says so. 0 when there is none.
    static quint32 findNoticeWindow(xcb_connection_t* c);

private:
    xcb_connection_t* c_ = nullptr;
    quint32 window_ = 0;
    quint32 clipboard_ = 0;
    quint8 firstEvent_ = 0;
    bool suspended_ = false;
};
