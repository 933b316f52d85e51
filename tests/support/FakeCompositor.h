// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small Wayland compositor of the tests' own that offers either data-control protocol, both or
// neither, so the Wayland reader can be tried without a desktop.
#include "ext-data-control-v1-server-protocol.h"
#include "wlr-data-control-unstable-v1-server-protocol.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wayland-server.h>

// The compositor serves both protocols with one set of handlers: same requests and events in the
// same order.
static_assert(EXT_DATA_CONTROL_DEVICE_V1_DATA_OFFER == ZWLR_DATA_CONTROL_DEVICE_V1_DATA_OFFER);
static_assert(EXT_DATA_CONTROL_DEVICE_V1_SELECTION == ZWLR_DATA_CONTROL_DEVICE_V1_SELECTION);
static_assert(EXT_DATA_CONTROL_OFFER_V1_OFFER == ZWLR_DATA_CONTROL_OFFER_V1_OFFER);
static_assert(EXT_DATA_CONTROL_SOURCE_V1_SEND == ZWLR_DATA_CONTROL_SOURCE_V1_SEND);
// The request tables below are built as ext structs and handed to wlr resources as well; equal
// member offsets make each slot reach the same handler under either protocol.
static_assert(offsetof(struct ext_data_control_device_v1_interface, set_primary_selection) ==
              offsetof(struct zwlr_data_control_device_v1_interface, set_primary_selection));
static_assert(offsetof(struct ext_data_control_manager_v1_interface, destroy) ==
              offsetof(struct zwlr_data_control_manager_v1_interface, destroy));

namespace FakeWayland {

// The one format the compositor asks a client's source for when that client sets the selection.
inline constexpr const char* kUtf8Text = "text/plain;charset=utf-8";

// One protocol's four interface descriptions plus a short name for the log. Its address is the
// user data of managers and devices, so a handler learns which protocol a resource speaks, and
// sendPrimarySelection compares that address with kWlr.
struct Interfaces {
    const wl_interface* manager;
    const wl_interface* device;
    const wl_interface* source;
    const wl_interface* offer;
    const char* name;
};
const Interfaces kExt{&ext_data_control_manager_v1_interface, &ext_data_control_device_v1_interface,
                      &ext_data_control_source_v1_interface, &ext_data_control_offer_v1_interface, "ext"};
const Interfaces kWlr{&zwlr_data_control_manager_v1_interface, &zwlr_data_control_device_v1_interface,
                      &zwlr_data_control_source_v1_interface, &zwlr_data_control_offer_v1_interface, "wlr"};

// A compositor on a socket of its own, on a thread of its own. It keeps a log of what its
// clients asked, and holds one clipboard content it hands to every data-control device.
class FakeCompositor {
public:
    // wlrVersion 2 and later carries the primary selection, as the ext protocol does from 1.
    FakeCompositor(bool ext, bool wlr, bool seat, int wlrVersion = 1) {
        display_ = wl_display_create();
        // libwayland picks a free socket name; tests hand socket() to the client they connect.
        socket_ = QString::fromLatin1(wl_display_add_socket_auto(display_));
        // Each manager global carries its protocol's Interfaces as user data, which bindManager
        // passes on to the bound resource.
        if (ext) wl_global_create(display_, kExt.manager, 1, const_cast<Interfaces*>(&kExt), &bindManager);
        if (wlr)
            wl_global_create(display_, kWlr.manager, wlrVersion, const_cast<Interfaces*>(&kWlr),
                             &bindManager);
        // The seat global takes no user data; its requests are accepted and ignored apart from
        // release.
        if (seat) wl_global_create(display_, &wl_seat_interface, 1, nullptr, &bindSeat);
        // Static handlers reach this compositor through instance_, so only one may exist at a
        // time.
        instance_ = this;
        // The loop runs queued tasks under the mutex, flushes their events to clients, then waits
        // for requests. All Wayland server state is touched only on this thread, which is why the
        // public setters queue tasks instead of calling libwayland.
        thread_ = std::thread([this] {
            while (!stop_) {
                {
                    QMutexLocker locked(&mutex_);
                    for (auto& task : tasks_)
                        task();
                    tasks_.clear();
                }
                // Flushing before dispatch sends events posted by tasks before the loop blocks.
                wl_display_flush_clients(display_);
                // The 10 ms timeout bounds how long a stop or a new task waits to be seen, since
                // nothing wakes the loop.
                wl_event_loop_dispatch(wl_display_get_event_loop(display_), 10);
            }
        });
    }
    // The thread uses the display, so it is stopped and joined first. Clients are destroyed while
    // instance_ still points here, because device destructors call of() to erase themselves from
    // devices_.
    ~FakeCompositor() {
        stop_ = true;
        thread_.join();
        wl_display_destroy_clients(display_);
        wl_display_destroy(display_);
        instance_ = nullptr;
    }
    QString socket() const { return socket_; }

    // Makes this the clipboard's content and tells every device.
    void setSelection(const QStringList& formats, const QByteArray& content) {
        QMutexLocker locked(&mutex_);
        // The lambda captures copies of formats and content, since it runs later on the compositor
        // thread.
        tasks_.push_back([this, formats, content] {
            formats_ = formats;
            content_ = content;
            for (wl_resource* device : devices_)
                sendSelection(device);
        });
    }
    // Makes this the primary selection's content and tells every device that can hear of it.
    void setPrimarySelection(const QStringList& formats, const QByteArray& content) {
        QMutexLocker locked(&mutex_);
        tasks_.push_back([this, formats, content] {
            // primary_ is kept even when no current device can hear of it, so devices created
            // later still get it in getDevice.
            primary_ = {formats, content};
            for (wl_resource* device : devices_)
                sendPrimarySelection(device);
        });
    }
    // Returns a copy taken under the lock, since handlers append from the compositor thread.
    QStringList log() const {
        QMutexLocker locked(&mutex_);
        return log_;
    }
    bool logged(const QString& line) const { return log().contains(line); }

private:
    // One compositor runs at a time; its handlers find it here.
    static FakeCompositor* of(wl_client*) { return instance_; }
    static inline FakeCompositor* instance_ = nullptr;
    // Valid for managers and devices, whose user data is an Interfaces.
    static const Interfaces& interfacesOf(wl_resource* resource) {
        return *static_cast<const Interfaces*>(wl_resource_get_user_data(resource));
    }
    // Locks because log() reads the same list from the test thread.
    void note(const QString& line) {
        QMutexLocker locked(&mutex_);
        log_ << line;
    }

    static void bindSeat(wl_client* client, void*, uint32_t version, uint32_t id) {
        static const struct wl_seat_interface seat {
            [](wl_client*, wl_resource*, uint32_t) {}, [](wl_client*, wl_resource*, uint32_t) {},
                [](wl_client*, wl_resource*, uint32_t) {},
                [](wl_client*, wl_resource* r) { wl_resource_destroy(r); }
        };
        wl_resource* resource = wl_resource_create(client, &wl_seat_interface, int(version), id);
        wl_resource_set_implementation(resource, &seat, nullptr, nullptr);
    }

    // One ext request table serves both protocols. The two log lines let a test check a bind with
    // or without its version, e.g. "bind wlr" and "bind wlr version 2".
    static void bindManager(wl_client* client, void* data, uint32_t version, uint32_t id) {
        static const struct ext_data_control_manager_v1_interface manager {
            &createSource, &getDevice, &destroy
        };
        auto* interfaces = static_cast<const Interfaces*>(data);
        wl_resource* resource = wl_resource_create(client, interfaces->manager, int(version), id);
        wl_resource_set_implementation(resource, &manager, data, nullptr);
        of(client)->note(QStringLiteral("bind %1").arg(QLatin1String(interfaces->name)));
        of(client)->note(
            QStringLiteral("bind %1 version %2").arg(QLatin1String(interfaces->name)).arg(version));
    }

    static void destroy(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

    // The device takes the manager's bound version, so wlr version 2 and later hears primary
    // selections. The seat argument is ignored, and both set_selection and set_primary_selection
    // go to setSelectionRequest.
    static void getDevice(wl_client* client, wl_resource* manager, uint32_t id, wl_resource*) {
        static const struct ext_data_control_device_v1_interface device {
            &setSelectionRequest, &destroy, &setSelectionRequest
        };
        FakeCompositor* self = of(client);
        const Interfaces& interfaces = interfacesOf(manager);
        wl_resource* resource =
            wl_resource_create(client, interfaces.device, wl_resource_get_version(manager), id);
        wl_resource_set_implementation(resource, &device, const_cast<Interfaces*>(&interfaces),
                                       [](wl_resource* r) {
                                           auto& devices = of(wl_resource_get_client(r))->devices_;
                                           std::erase(devices, r);
                                       });
        self->devices_.push_back(resource);
        self->note(QStringLiteral("device %1").arg(QLatin1String(interfaces.name)));
        // As compositors do, a new device is told the content at once.
        if (!self->formats_.isEmpty()) self->sendSelection(resource);
        if (!self->primary_.formats.isEmpty()) self->sendPrimarySelection(resource);
    }

    struct Content {
        QStringList formats;
        QByteArray bytes;
    };
    // Each offer keeps its own copy of the content, so a receive serves what was offered then,
    // even after a later setSelection.
    struct Offer {
        const Interfaces* interfaces;
        Content content;
        bool primary;
    };

    // Introduces an offer of the content on the device, then names it by the given event.
    static void sendOffer(wl_resource* device, const Content& content, bool primary) {
        static const struct ext_data_control_offer_v1_interface offerRequests { &receive, &destroy };
        const Interfaces& interfaces = interfacesOf(device);
        // Id 0 creates a server-side object that the data_offer event introduces to the client.
        wl_resource* offer = wl_resource_create(wl_resource_get_client(device), interfaces.offer,
                                                wl_resource_get_version(device), 0);
        // The Offer is freed with its resource.
        wl_resource_set_implementation(
            offer, &offerRequests, new Offer{&interfaces, content, primary},
            [](wl_resource* r) { delete static_cast<Offer*>(wl_resource_get_user_data(r)); });
        // Order follows the protocol: data_offer, one offer event per format, then the selection
        // event, so the client knows all formats before the offer is named.
        wl_resource_post_event(device, EXT_DATA_CONTROL_DEVICE_V1_DATA_OFFER, offer);
        for (const QString& f : content.formats)
            wl_resource_post_event(offer, EXT_DATA_CONTROL_OFFER_V1_OFFER, f.toUtf8().constData());
        wl_resource_post_event(device,
                               primary ? EXT_DATA_CONTROL_DEVICE_V1_PRIMARY_SELECTION
                                       : EXT_DATA_CONTROL_DEVICE_V1_SELECTION,
                               offer);
    }
    void sendSelection(wl_resource* device) { sendOffer(device, {formats_, content_}, false); }
    void sendPrimarySelection(wl_resource* device) {
        // The older protocol has the event from version 2 on.
        if (&interfacesOf(device) == &kWlr &&
            wl_resource_get_version(device) < ZWLR_DATA_CONTROL_DEVICE_V1_PRIMARY_SELECTION_SINCE_VERSION)
            return;
        sendOffer(device, primary_, true);
    }

    // Logs e.g. "receive wlr primary text/plain". A format not offered gets an empty pipe: the fd
    // is closed without a write.
    static void receive(wl_client* client, wl_resource* resource, const char* format, int32_t fd) {
        FakeCompositor* self = of(client);
        const auto* offer = static_cast<const Offer*>(wl_resource_get_user_data(resource));
        self->note(QStringLiteral("receive %1%2 %3")
                       .arg(QLatin1String(offer->interfaces->name),
                            offer->primary ? QStringLiteral(" primary") : QString(),
                            QString::fromUtf8(format)));
        // Small contents fit the pipe: written at once.
        if (offer->content.formats.contains(QString::fromUtf8(format))) {
            [[maybe_unused]] const ssize_t n =
                write(fd, offer->content.bytes.constData(), size_t(offer->content.bytes.size()));
        }
        // Closing our end is what tells the client the transfer is complete.
        close(fd);
    }

    // Formats the client announced, bytes it has sent back, and the event source and read end of a
    // pipe still being drained.
    struct Source {
        QStringList formats;
        QByteArray sent;
        wl_event_source* reading = nullptr;
        int fd = -1;
    };

    static void createSource(wl_client* client, wl_resource* manager, uint32_t id) {
        static const struct ext_data_control_source_v1_interface source {
            [](wl_client*, wl_resource* r, const char* format) {
                static_cast<Source*>(wl_resource_get_user_data(r))->formats << QString::fromUtf8(format);
            },
                &destroy
        };
        const Interfaces& interfaces = interfacesOf(manager);
        wl_resource* resource = wl_resource_create(client, interfaces.source, 1, id);
        // A source destroyed mid-read removes its event source and closes the pipe, so the loop
        // never calls back with a freed Source.
        wl_resource_set_implementation(resource, &source, new Source, [](wl_resource* r) {
            auto* s = static_cast<Source*>(wl_resource_get_user_data(r));
            if (s->reading) wl_event_source_remove(s->reading);
            if (s->fd >= 0) close(s->fd);
            delete s;
        });
        of(client)->note(QStringLiteral("source %1").arg(QLatin1String(interfaces.name)));
    }

    // The client made its source the clipboard: ask it for UTF-8 text, as a paste would.
    static void setSelectionRequest(wl_client* client, wl_resource*, wl_resource* sourceResource) {
        FakeCompositor* self = of(client);
        if (!sourceResource) {
            self->note(QStringLiteral("selection none"));
            return;
        }
        auto* source = static_cast<Source*>(wl_resource_get_user_data(sourceResource));
        self->note(QStringLiteral("selection %1").arg(source->formats.join(QLatin1Char(' '))));
        int fds[2];
        // No request is made when UTF-8 text is not offered or a read is already running; a failed
        // pipe just skips it.
        if (!source->formats.contains(QLatin1String(kUtf8Text)) || source->reading || pipe(fds) != 0) return;
        wl_resource_post_event(sourceResource, EXT_DATA_CONTROL_SOURCE_V1_SEND, kUtf8Text, fds[1]);
        // Our copy of the write end is closed so end of file arrives as soon as the client closes
        // its own.
        close(fds[1]);
        source->fd = fds[0];
        // Reads up to 4096 bytes per wakeup and appends them. A read of zero or an error ends the
        // transfer: if the client writes "abc" and closes, the first call appends 3 bytes, the
        // second logs "sent text/plain;charset=utf-8 abc" and removes the source.
        source->reading = wl_event_loop_add_fd(
            wl_display_get_event_loop(self->display_), fds[0], WL_EVENT_READABLE,
            [](int fd, uint32_t, void* data) {
                auto* r = static_cast<wl_resource*>(data);
                auto* s = static_cast<Source*>(wl_resource_get_user_data(r));
                char buffer[4096];
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n > 0) {
                    s->sent.append(buffer, n);
                    return 0;
                }
                of(wl_resource_get_client(r))
                    ->note(QStringLiteral("sent %1 %2")
                               .arg(QLatin1String(kUtf8Text), QString::fromUtf8(s->sent)));
                wl_event_source_remove(s->reading);
                s->reading = nullptr;
                close(s->fd);
                s->fd = -1;
                return 0;
            },
            sourceResource);
    }

    wl_display* display_ = nullptr;
    QString socket_;
    std::thread thread_;
    // Atomic because the destructor sets it on the test thread while the loop reads it.
    std::atomic<bool> stop_{false};
    // Mutable so the const log() can lock it.
    mutable QMutex mutex_;
    std::vector<std::function<void()>> tasks_;
    QStringList log_;
    // Devices still alive, touched only on the compositor thread.
    std::vector<wl_resource*> devices_;
    // An empty format list means no clipboard content, so new devices are told nothing.
    QStringList formats_;
    QByteArray content_;
    Content primary_;
};

} // namespace FakeWayland
