// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/wayland/WaylandDataControl.h"

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <cstddef>
#include <cstring>
#include <wayland-client.h>

// The calls below use one set of opcodes for both protocols; the generated headers prove them
// the same.
static_assert(EXT_DATA_CONTROL_MANAGER_V1_CREATE_DATA_SOURCE ==
              ZWLR_DATA_CONTROL_MANAGER_V1_CREATE_DATA_SOURCE);
static_assert(EXT_DATA_CONTROL_MANAGER_V1_GET_DATA_DEVICE == ZWLR_DATA_CONTROL_MANAGER_V1_GET_DATA_DEVICE);
static_assert(EXT_DATA_CONTROL_MANAGER_V1_DESTROY == ZWLR_DATA_CONTROL_MANAGER_V1_DESTROY);
static_assert(EXT_DATA_CONTROL_DEVICE_V1_SET_SELECTION == ZWLR_DATA_CONTROL_DEVICE_V1_SET_SELECTION);
static_assert(EXT_DATA_CONTROL_DEVICE_V1_DESTROY == ZWLR_DATA_CONTROL_DEVICE_V1_DESTROY);
static_assert(EXT_DATA_CONTROL_SOURCE_V1_OFFER == ZWLR_DATA_CONTROL_SOURCE_V1_OFFER);
static_assert(EXT_DATA_CONTROL_SOURCE_V1_DESTROY == ZWLR_DATA_CONTROL_SOURCE_V1_DESTROY);
static_assert(EXT_DATA_CONTROL_OFFER_V1_RECEIVE == ZWLR_DATA_CONTROL_OFFER_V1_RECEIVE);
static_assert(EXT_DATA_CONTROL_OFFER_V1_DESTROY == ZWLR_DATA_CONTROL_OFFER_V1_DESTROY);
// With these two offsets equal, one DeviceEvents table and one SourceEvents table fit the listener
// layout of either protocol.
static_assert(offsetof(ext_data_control_device_v1_listener, primary_selection) ==
              offsetof(zwlr_data_control_device_v1_listener, primary_selection));
static_assert(offsetof(ext_data_control_source_v1_listener, cancelled) ==
              offsetof(zwlr_data_control_source_v1_listener, cancelled));

// One set exists per protocol; connect() picks one, and createSource and GET_DATA_DEVICE take
// their new object's interface from it.
struct WaylandDataControl::Interfaces {
    const wl_interface* manager;
    const wl_interface* device;
    const wl_interface* source;
    const wl_interface* offer;
    const char* protocol;
};

namespace {
// Listener tables in event order. libwayland calls each entry with the event's arguments as its
// signature says, so plain wl_proxy pointers serve every interface of both protocols.
struct RegistryEvents {
    void (*global)(void*, wl_proxy*, uint32_t, const char*, uint32_t);
    void (*globalRemove)(void*, wl_proxy*, uint32_t);
};
// Entries must stay in the protocol's event order, because libwayland picks a handler by its
// index.
struct DeviceEvents {
    void (*dataOffer)(void*, wl_proxy*, wl_proxy*);
    void (*selection)(void*, wl_proxy*, wl_proxy*);
    void (*finished)(void*, wl_proxy*);
    void (*primarySelection)(void*, wl_proxy*, wl_proxy*);
};
struct OfferEvents {
    void (*offer)(void*, wl_proxy*, const char*);
};
struct SourceEvents {
    void (*send)(void*, wl_proxy*, const char*, int32_t);
    void (*cancelled)(void*, wl_proxy*);
};

// libwayland keeps the table pointer and does not copy it, so every table passed here is a
// function-local static.
template <typename Events> void listen(wl_proxy* proxy, const Events& events, void* data) {
    wl_proxy_add_listener(proxy, reinterpret_cast<void (**)(void)>(const_cast<Events*>(&events)), data);
}

// The version we bind: everything we use is in version 1 of both protocols, except the primary
// selection, which the older protocol added in version 2.
constexpr uint32_t kVersion = 1;
constexpr uint32_t kWlrPrimaryVersion = 2;
} // namespace

// Does nothing when connect() or probe() never opened a display. Offers that were introduced but
// never named, and the held offer of the other selection, are destroyed here. Offers handed to the
// listener are not. Seat and registry are bound without a destroy request, so only their proxies
// are freed. The flush sends the destroy requests before the disconnect.
WaylandDataControl::~WaylandDataControl() {
    if (!display_) return;
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
        destroyOffer(it.key());
    if (unwatched_) destroyOffer(unwatched_);
    if (device_)
        wl_proxy_marshal_flags(device_, EXT_DATA_CONTROL_DEVICE_V1_DESTROY, nullptr,
                               wl_proxy_get_version(device_), WL_MARSHAL_FLAG_DESTROY);
    if (manager_)
        wl_proxy_marshal_flags(manager_, EXT_DATA_CONTROL_MANAGER_V1_DESTROY, nullptr,
                               wl_proxy_get_version(manager_), WL_MARSHAL_FLAG_DESTROY);
    if (seat_) wl_proxy_destroy(seat_);
    if (registry_) wl_proxy_destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

// Nothing is bound: one roundtrip lets onGlobal record names, and the temporary instance
// disconnects when it goes out of scope. Any failure returns both flags false. For example, a
// compositor offering only the older manager at version 1 plus a seat gives dataControl true and
// primary false.
WaylandDataControl::Offered WaylandDataControl::probe() {
    WaylandDataControl probe;
    probe.display_ = wl_display_connect(nullptr);
    if (!probe.display_) return {};
    probe.registry_ = reinterpret_cast<wl_proxy*>(wl_display_get_registry(probe.display_));
    static const RegistryEvents registryEvents{&onGlobal, &onGlobalRemove};
    listen(probe.registry_, registryEvents, &probe);
    if (wl_display_roundtrip(probe.display_) < 0) return {};
    Offered offered;
    offered.dataControl = (probe.extName_ || probe.wlrName_) && probe.seatName_;
    offered.primary = offered.dataControl && (probe.extName_ || probe.wlrVersion_ >= kWlrPrimaryVersion);
    return offered;
}

bool WaylandDataControl::connect(Listener* listener, Selection watched) {
    listener_ = listener;
    watched_ = watched;
    display_ = wl_display_connect(nullptr);
    if (!display_) return false;
    registry_ = reinterpret_cast<wl_proxy*>(wl_display_get_registry(display_));
    static const RegistryEvents registryEvents{&onGlobal, &onGlobalRemove};
    listen(registry_, registryEvents, this);
    // After this roundtrip onGlobal has seen every global advertised at connect time; a name of 0
    // is taken as absent.
    if (wl_display_roundtrip(display_) < 0) return false;

    static const Interfaces wlr{&zwlr_data_control_manager_v1_interface,
                                &zwlr_data_control_device_v1_interface,
                                &zwlr_data_control_source_v1_interface, &zwlr_data_control_offer_v1_interface,
                                "wlr-data-control-unstable-v1"};
    static const Interfaces ext{&ext_data_control_manager_v1_interface, &ext_data_control_device_v1_interface,
                                &ext_data_control_source_v1_interface, &ext_data_control_offer_v1_interface,
                                "ext-data-control-v1"};
    // When both managers are advertised, the ext one wins; interfaces_ is set even if the check
    // below fails.
    const uint32_t managerName = extName_ ? extName_ : wlrName_;
    interfaces_ = extName_ ? &ext : &wlr;
    if (!managerName || !seatName_) return false;
    // The older protocol sends the primary selection only to devices of version 2 and later.
    uint32_t version = kVersion;
    // For example, watching the primary selection with only the older manager at version 1 fails
    // here, while with the ext manager version 1 is enough.
    if (watched == Selection::Primary && !extName_) {
        if (wlrVersion_ < kWlrPrimaryVersion) return false;
        version = kWlrPrimaryVersion;
    }
    protocol_ = QString::fromLatin1(interfaces_->protocol);

    auto* registry = reinterpret_cast<wl_registry*>(registry_);
    manager_ = static_cast<wl_proxy*>(wl_registry_bind(registry, managerName, interfaces_->manager, version));
    seat_ = static_cast<wl_proxy*>(wl_registry_bind(registry, seatName_, &wl_seat_interface, 1));
    // The nullptr fills the new_id slot; marshal_flags creates the device proxy with the chosen
    // interface and the same version as the manager.
    device_ = wl_proxy_marshal_flags(manager_, EXT_DATA_CONTROL_MANAGER_V1_GET_DATA_DEVICE,
                                     interfaces_->device, version, 0, nullptr, seat_);
    static const DeviceEvents deviceEvents{&onDataOffer, &onSelection, &onFinished, &onPrimarySelection};
    listen(device_, deviceEvents, this);
    // The compositor answers the new device with the current selection.
    return wl_display_roundtrip(display_) >= 0;
}

// Only the first seat is kept and later ones are ignored; if a manager is advertised twice, the
// last one wins.
void WaylandDataControl::onGlobal(void* data, wl_proxy*, uint32_t name, const char* interface,
                                  uint32_t version) {
    auto* self = static_cast<WaylandDataControl*>(data);
    if (std::strcmp(interface, ext_data_control_manager_v1_interface.name) == 0) {
        self->extName_ = name;
    } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
        self->wlrName_ = name;
        self->wlrVersion_ = version;
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seatName_)
        self->seatName_ = name;
}

// Removals are ignored, so a manager or seat that goes away later is not noticed here.
void WaylandDataControl::onGlobalRemove(void*, wl_proxy*, uint32_t) {}

// Each new offer starts with an empty format list, which its offer events fill before a selection
// event names it.
void WaylandDataControl::onDataOffer(void* data, wl_proxy*, wl_proxy* offer) {
    auto* self = static_cast<WaylandDataControl*>(data);
    self->pending_.insert(offer, {});
    static const OfferEvents offerEvents{&onOfferFormat};
    listen(offer, offerEvents, self);
}

// Formats for an offer that is no longer pending are dropped.
void WaylandDataControl::onOfferFormat(void* data, wl_proxy* offer, const char* format) {
    auto* self = static_cast<WaylandDataControl*>(data);
    auto it = self->pending_.find(offer);
    if (it != self->pending_.end()) it->append(QString::fromUtf8(format));
}

void WaylandDataControl::onSelection(void* data, wl_proxy*, wl_proxy* offer) {
    static_cast<WaylandDataControl*>(data)->selectionEvent(Selection::Clipboard, offer);
}

void WaylandDataControl::onPrimarySelection(void* data, wl_proxy*, wl_proxy* offer) {
    static_cast<WaylandDataControl*>(data)->selectionEvent(Selection::Primary, offer);
}

// take() removes the offer from pending_, so from here on it belongs either to the listener or to
// unwatched_. A null offer yields an empty format list.
void WaylandDataControl::selectionEvent(Selection which, wl_proxy* offer) {
    const QStringList formats = offer ? pending_.take(offer) : QStringList();
    if (which == watched_) {
        listener_->selectionChanged(offer, formats);
        return;
    }
    // The other selection's offer is held until it is replaced: the compositor may still name
    // it, and it must be destroyed once.
    if (unwatched_) destroyOffer(unwatched_);
    unwatched_ = offer;
}

void WaylandDataControl::onFinished(void* data, wl_proxy*) {
    static_cast<WaylandDataControl*>(data)->listener_->deviceFinished();
}

// The fd passes to the listener, which must write the data and close it.
void WaylandDataControl::onSend(void* data, wl_proxy* source, const char* format, int32_t fd) {
    static_cast<WaylandDataControl*>(data)->listener_->sendRequested(source, QString::fromUtf8(format), fd);
}

void WaylandDataControl::onCancelled(void* data, wl_proxy* source) {
    static_cast<WaylandDataControl*>(data)->listener_->sourceCancelled(source);
}

void WaylandDataControl::receive(wl_proxy* offer, const QString& format, int fd) {
    // libwayland sends a duplicate of fd; the caller keeps and closes its own.
    wl_proxy_marshal_flags(offer, EXT_DATA_CONTROL_OFFER_V1_RECEIVE, nullptr, wl_proxy_get_version(offer), 0,
                           format.toUtf8().constData(), fd);
}

// unwatched_ is cleared first, so the destructor cannot destroy the same offer a second time; a
// null offer is ignored.
void WaylandDataControl::destroyOffer(wl_proxy* offer) {
    if (!offer) return;
    if (offer == unwatched_) unwatched_ = nullptr;
    wl_proxy_marshal_flags(offer, EXT_DATA_CONTROL_OFFER_V1_DESTROY, nullptr, wl_proxy_get_version(offer),
                           WL_MARSHAL_FLAG_DESTROY);
}

// The listener is attached before the formats are offered. The source takes the manager's version,
// and each format is sent as UTF-8.
wl_proxy* WaylandDataControl::createSource(const QStringList& formats) {
    wl_proxy* source =
        wl_proxy_marshal_flags(manager_, EXT_DATA_CONTROL_MANAGER_V1_CREATE_DATA_SOURCE, interfaces_->source,
                               wl_proxy_get_version(manager_), 0, nullptr);
    static const SourceEvents sourceEvents{&onSend, &onCancelled};
    listen(source, sourceEvents, this);
    for (const QString& f : formats)
        wl_proxy_marshal_flags(source, EXT_DATA_CONTROL_SOURCE_V1_OFFER, nullptr,
                               wl_proxy_get_version(source), 0, f.toUtf8().constData());
    return source;
}

void WaylandDataControl::setSelection(wl_proxy* source) {
    wl_proxy_marshal_flags(device_, EXT_DATA_CONTROL_DEVICE_V1_SET_SELECTION, nullptr,
                           wl_proxy_get_version(device_), 0, source);
}

void WaylandDataControl::destroySource(wl_proxy* source) {
    wl_proxy_marshal_flags(source, EXT_DATA_CONTROL_SOURCE_V1_DESTROY, nullptr, wl_proxy_get_version(source),
                           WL_MARSHAL_FLAG_DESTROY);
}
