// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/ToolkitClipboardNotices.h"

#include "clipboard/x11/XcbReply.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace {
constexpr std::uint32_t kNoticeMask = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;
// Only the name's leading part is compared, so sizeof kOwnerName - 1 drops the terminating null
// from the length.
constexpr char kOwnerName[] = "Qt Selection Owner for ";

// Qt's own xcb connection, or null when there is no application or Qt is not running on X11, since
// the native interface is then absent.
xcb_connection_t* toolkitConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
} // namespace

// All name requests are sent before any reply is read, so the round trips to the server overlap
// instead of running one after another.
quint32 ToolkitClipboardNotices::findNoticeWindow(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen) return 0;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr));
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Only windows made on this connection: their ids carry its resource base.
    std::vector<std::pair<xcb_window_t, xcb_get_property_cookie_t>> asked;
    // A window passes when masking off the id bits leaves the base; for example, with base
    // 0x04000000 and mask 0x001fffff, window 0x04000012 passes.
    for (int i = 0; i < count; ++i)
        if ((children[i] & ~setup->resource_id_mask) == setup->resource_id_base)
            asked.emplace_back(children[i], xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME,
                                                             XCB_GET_PROPERTY_TYPE_ANY, 0, 64));
    quint32 found = 0;
    for (const auto& [window, cookie] : asked) {
        Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(c, cookie, nullptr));
        // Each cookie's reply is still collected after a match, so none is left behind on Qt's
        // connection; the first match wins, and names that are not 8-bit text are skipped.
        if (found || !name || name->format != 8) continue;
        const auto length = static_cast<size_t>(xcb_get_property_value_length(name.get()));
        const auto* text = static_cast<const char*>(xcb_get_property_value(name.get()));
        // The length check keeps memcmp inside the property value, and a name shorter than the
        // prefix cannot match.
        if (length >= sizeof kOwnerName - 1 && std::memcmp(text, kOwnerName, sizeof kOwnerName - 1) == 0)
            found = window;
    }
    return found;
}

ToolkitClipboardNotices::ToolkitClipboardNotices() {
    xcb_connection_t* c = toolkitConnection();
    if (!c) return;
    // Without XFixes there are no selection notices to switch, so the object stays unavailable.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) return;
    static constexpr char kClipboard[] = "CLIPBOARD";
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kClipboard - 1, kClipboard), nullptr));
    if (!atom || atom->atom == XCB_NONE) return;
    // These fields are set only once every check has passed, but available() also needs the window
    // found below; without it, suspend and resume do nothing.
    c_ = c;
    clipboard_ = atom->atom;
    firstEvent_ = xfixes->first_event;
    window_ = findNoticeWindow(c);
}

void ToolkitClipboardNotices::suspend() {
    if (!available() || suspended_) return;
    // An empty mask stops the server sending any CLIPBOARD notice to Qt's window; the flush sends
    // the request now instead of leaving it in the buffer.
    xcb_xfixes_select_selection_input(c_, window_, clipboard_, 0);
    xcb_flush(c_);
    suspended_ = true;
}

void ToolkitClipboardNotices::resume() {
    if (!available() || !suspended_) return;
    suspended_ = false;
    // The notices are selected again before the owner is queried, so an owner change after the
    // query still reaches Qt as an ordinary notice.
    xcb_xfixes_select_selection_input(c_, window_, clipboard_, kNoticeMask);
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr));
    // Qt's own copy: it answers pastes itself, and hears of the next owner as usual.
    if (owner && owner->owner != window_) {
        // The notice Qt would have had, sent to its own window: it forgets the old owner's
        // formats (the time stamp only has to be later than any copy of Qt's own).
        xcb_xfixes_selection_notify_event_t notice{};
        // XFixes event codes count from the extension's first event, so the type is that base plus
        // the notify offset.
        notice.response_type = static_cast<std::uint8_t>(firstEvent_ + XCB_XFIXES_SELECTION_NOTIFY);
        // An owner of 0 means the clipboard has no owner at all, which is reported as the owner's
        // client closing.
        notice.subtype = owner->owner ? XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER
                                      : XCB_XFIXES_SELECTION_EVENT_SELECTION_CLIENT_CLOSE;
        notice.window = window_;
        notice.owner = owner->owner;
        notice.selection = clipboard_;
        notice.timestamp = XCB_CURRENT_TIME;
        notice.selection_timestamp = 0xffffffffu;
        // xcb_send_event always takes exactly 32 bytes; copying the notice into a zeroed buffer
        // keeps any bytes past it zero.
        char event[32] = {};
        static_assert(sizeof notice <= sizeof event);
        std::memcpy(event, &notice, sizeof notice);
        // With an empty event mask, the X server delivers the sent event to the client that
        // created the destination window, which is Qt itself.
        xcb_send_event(c_, 0, window_, XCB_EVENT_MASK_NO_EVENT, event);
    }
    // This flush sends the re-selection even when the owner is Qt's own window and no notice is
    // sent.
    xcb_flush(c_);
}
