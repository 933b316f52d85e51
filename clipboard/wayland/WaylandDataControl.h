// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

struct wl_display;
struct wl_proxy;
struct wl_interface;

// The data-control objects of one Wayland connection, through whichever of the two published
// protocols the compositor offers: ext_data_control_manager_v1 first, else the older
// zwlr_data_control_manager_v1. Both have the same requests and events in the same order, so
// one set of calls serves both. Only one thread may use an instance at a time.
class WaylandDataControl {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The clipboard changed. The offer (null: the clipboard is empty) is the listener's to
        // destroy with destroyOffer().
        virtual void selectionChanged(wl_proxy* offer, const QStringList& formats) = 0;
        // Someone asks for our source's data: write it to fd and close it.
        virtual void sendRequested(wl_proxy* source, const QString& format, int fd) = 0;
        // Our source no longer is the clipboard; destroy it.
        virtual void sourceCancelled(wl_proxy* source) = 0;
        // The seat went away: no further changes come.
        virtual void deviceFinished() = 0;
    };

    // Which of the seat's two selections is reported: the clipboard, or the primary selection
    // (what is selected with the mouse). The other one's offers are let go unread.
    enum class Selection { Clipboard, Primary };

    // What a compositor offers, found without binding anything.
    struct Offered {
        bool dataControl = false; // a data-control manager and a seat
        bool primary = false;     // ... whose version carries the primary selection
    };
    static Offered probe();

    WaylandDataControl() = default;
    ~WaylandDataControl();
    WaylandDataControl(const WaylandDataControl&) = delete;
    WaylandDataControl& operator=(const WaylandDataControl&) = delete;

    // Connects to the compositor named by WAYLAND_DISPLAY and binds the data-control manager of
    // the first seat. False when there is no compositor or it offers no data control, or, for the
    // primary selection, none whose version carries it. The selection at that moment is reported
    // to the listener, before connect() returns.
    bool connect(Listener* listener, Selection watched = Selection::Clipboard);
    // "ext-data-control-v1" or "wlr-data-control-unstable-v1"; empty before connect().
    QString protocolName() const { return protocol_; }
    wl_display* display() const { return display_; }

    void receive(wl_proxy* offer, const QString& format, int fd);
    void destroyOffer(wl_proxy* offer);
    // A source offering these formats; the listener serves it.
    wl_proxy* createSource(const QStringList& formats);
    // Makes the source the clipboard; null empties the clipboard.
    void setSelection(wl_proxy* source);
    void destroySource(wl_proxy* source);

private:
    struct Interfaces;
    static void onGlobal(void* data, wl_proxy* registry, uint32_t name, const char* interface,
                         uint32_t version);
    static void onGlobalRemove(void* data, wl_proxy* registry, uint32_t name);
    static void onDataOffer(void* data, wl_proxy* device, wl_proxy* offer);
    static void onSelection(void* data, wl_proxy* device, wl_proxy* offer);
    void selectionEvent(Selection which, wl_proxy* offer);
    static void onFinished(void* data, wl_proxy* device);
    static void onPrimarySelection(void* data, wl_proxy* device, wl_proxy* offer);
    static void onOfferFormat(void* data, wl_proxy* offer, const char* format);
    static void onSend(void* data, wl_proxy* source, const char* format, int32_t fd);
    static void onCancelled(void* data, wl_proxy* source);

    Listener* listener_ = nullptr;
    const Interfaces* interfaces_ = nullptr;
    QString protocol_;
    wl_display* display_ = nullptr;
    wl_proxy* registry_ = nullptr;
    wl_proxy* seat_ = nullptr;
    wl_proxy* manager_ = nullptr;
    wl_proxy* device_ = nullptr;
    Selection watched_ = Selection::Clipboard;
    wl_proxy* unwatched_ = nullptr;         // the other selection's offer, never read
    QHash<wl_proxy*, QStringList> pending_; // offers introduced, not yet named by a selection
    uint32_t extName_ = 0, wlrName_ = 0, seatName_ = 0;
    uint32_t wlrVersion_ = 0;
};
