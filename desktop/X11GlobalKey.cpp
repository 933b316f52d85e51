// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/X11GlobalKey.h"

#include <QKeySequence>
#include <QSocketNotifier>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {
// lookUp looks for this keysym to learn which modifier bit Num Lock sets on this keyboard.
constexpr quint32 kNumLockSym = 0xff7f;

// Turns a Qt key into an X keysym, or 0 for a key it cannot map, which parse reports as unusable.
// For example, Qt::Key_F3 gives 0xffbe + 2 = 0xffc0.
quint32 keysymOf(int key) {
    // Qt codes letters as upper-case ASCII, and the letters are moved to lower case; for example,
    // Qt::Key_C gives 'a' + 2, which is 'c'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<quint32>('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<quint32>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return 0xffbe + static_cast<quint32>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    case Qt::Key_Pause:
        return 0xff13;
    case Qt::Key_Print:
        return 0xff61;
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Backspace:
        return 0xff08;
    default:
        break;
    }
    // Other printable Latin-1 keys (punctuation) are their own keysyms.
    if (key > 0x20 && key < 0x7f) return static_cast<quint32>(key);
    return 0;
}

// Every keycode whose mapping holds the keysym, and the mask of the modifier Num Lock is on.
struct Keyboard {
    QList<quint8> keycodes;
    quint16 numLock = 0;
};

// Both mapping requests go out before either reply is read. Each reply is allocated by xcb and
// freed here.
Keyboard lookUp(xcb_connection_t* c, quint32 keysym) {
    Keyboard k;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    // The full keycode range; for example, min 8 and max 255 give a count of 248.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto mappingCookie = xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<quint8>(count));
    auto modifierCookie = xcb_get_modifier_mapping(c);
    QList<quint8> numLockCodes;
    if (auto* mapping = xcb_get_keyboard_mapping_reply(c, mappingCookie, nullptr)) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
        const int per = mapping->keysyms_per_keycode;
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < per; ++j) {
                // Each keycode has per keysyms, one for each group and level, laid out row after
                // row. A key with the keysym on any level is kept, and each keycode is kept only
                // once.
                const quint32 sym = syms[i * per + j];
                if (sym == keysym && !k.keycodes.contains(static_cast<quint8>(first + i)))
                    k.keycodes << static_cast<quint8>(first + i);
                if (sym == kNumLockSym) numLockCodes << static_cast<quint8>(first + i);
            }
        std::free(mapping);
    }
    if (auto* modifiers = xcb_get_modifier_mapping_reply(c, modifierCookie, nullptr)) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers);
        const int per = modifiers->keycodes_per_modifier;
        // There are eight modifier rows, each with per keycode slots, and 0 marks an empty slot. A
        // Num Lock keycode in row 4 gives 1 << 4 = 0x10; if none is found, numLock stays 0.
        for (int mod = 0; mod < 8; ++mod)
            for (int j = 0; j < per; ++j)
                if (codes[mod * per + j] && numLockCodes.contains(codes[mod * per + j]))
                    k.numLock = static_cast<quint16>(1 << mod);
        std::free(modifiers);
    }
    return k;
}
} // namespace

X11GlobalKey::X11GlobalKey(QObject* parent) : QObject(parent) {}

X11GlobalKey::~X11GlobalKey() {
    release();
}

// The text must hold exactly one chord, so "Ctrl+V, Ctrl+C" fails. "Ctrl+Alt+V" gives keysym 'v'
// and the mask Control | Mod1.
bool X11GlobalKey::parse(const QString& keys, quint32* keysym, quint16* modifiers) {
    const QKeySequence sequence = QKeySequence::fromString(keys.trimmed(), QKeySequence::PortableText);
    if (sequence.count() != 1) return false;
    const QKeyCombination combination = sequence[0];
    *keysym = keysymOf(combination.key());
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    quint16 mask = 0;
    if (mods & Qt::ShiftModifier) mask |= XCB_MOD_MASK_SHIFT;
    if (mods & Qt::ControlModifier) mask |= XCB_MOD_MASK_CONTROL;
    if (mods & Qt::AltModifier) mask |= XCB_MOD_MASK_1;
    if (mods & Qt::MetaModifier) mask |= XCB_MOD_MASK_4;
    *modifiers = mask;
    // The modifiers are written even when the key cannot be mapped; only the result says that it
    // failed.
    return *keysym != 0;
}

X11GlobalKey::Result X11GlobalKey::grab(const QString& keys) {
    // The old grab is released first, so every failed grab below leaves nothing grabbed.
    release();
    if (keys.trimmed().isEmpty()) return Result::None;
    quint32 keysym = 0;
    if (!parse(keys, &keysym, &modifiers_)) return Result::BadKey;
    // This opens a separate connection to the default display. Even a failed connection returns an
    // object, which is tested with has_error and disconnected by release.
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) {
        release();
        return Result::NoDisplay;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const Keyboard keyboard = lookUp(connection_, keysym);
    if (keyboard.keycodes.isEmpty()) {
        release();
        return Result::BadKey;
    }
    ignored_ = XCB_MOD_MASK_LOCK | keyboard.numLock;
    // X matches a passive grab's modifiers exactly, so each keycode is grabbed with every
    // combination of Caps Lock and Num Lock. When numLock is 0, the last two variants repeat the
    // first two.
    const quint16 variants[] = {0, XCB_MOD_MASK_LOCK, keyboard.numLock,
                                static_cast<quint16>(XCB_MOD_MASK_LOCK | keyboard.numLock)};
    QList<xcb_void_cookie_t> cookies;
    for (const quint8 code : keyboard.keycodes)
        for (const quint16 extra : variants)
            cookies << xcb_grab_key_checked(connection_, 0, root_, modifiers_ | extra, code,
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool taken = false;
    // The X server answers at once: it waits for no other program.
    for (const xcb_void_cookie_t cookie : cookies)
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            taken = true;
            std::free(error);
        }
    if (taken) {
        // Disconnecting also drops the grabs that did succeed.
        release();
        return Result::Taken;
    }
    keycodes_ = keyboard.keycodes;
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11GlobalKey::readEvents);
    // Events that xcb already read into its buffer during the checks never wake the socket
    // notifier, so they are drained once here.
    readEvents();
    return Result::Grabbed;
}

void X11GlobalKey::release() {
    if (notifier_) {
        // It may be the sender of the signal being handled.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (connection_) {
        // Closing the connection ends its grabs.
        xcb_disconnect(connection_);
        connection_ = nullptr;
    }
    // With no keycodes left, a later readEvents call can match nothing.
    keycodes_.clear();
}

void X11GlobalKey::readEvents() {
    if (!connection_) return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit marks events sent by other clients, so it is masked off to let those count
        // too.
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
            // The state's modifier byte, without Caps Lock and Num Lock, must equal the grabbed
            // mask exactly, so Ctrl+Shift+V does not match a Ctrl+V grab.
            if (keycodes_.contains(key->detail) && (key->state & ~ignored_ & 0xff) == modifiers_) {
                quint32 focus = 0;
                if (auto* reply =
                        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)) {
                    focus = reply->focus;
                    std::free(reply);
                }
                // The signal is queued, so a slot that calls grab or release runs after this loop
                // has stopped reading the connection.
                QMetaObject::invokeMethod(
                    this, [this, focus] { emit pressed(focus); }, Qt::QueuedConnection);
            }
        }
        std::free(event);
    }
    // A broken connection, for example when the display has gone, releases everything, which also
    // disables the notifier.
    if (xcb_connection_has_error(connection_)) release();
}
