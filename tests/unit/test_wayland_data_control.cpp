// SPDX-License-Identifier: GPL-3.0-or-later
// The Wayland reader against a small compositor of the test's own that offers either data-control
// protocol, both or neither: the reader must pick ext_data_control_manager_v1 when it is there,
// else zwlr_data_control_manager_v1, and speak the chosen one for reading a change and for putting
// text back. No compositor packaged for this system offers the ext protocol, so this is where it
// is exercised.
#include "shell/WaylandClipboard.h"
#include "shell/WaylandClipboardReader.h"

#include "ModalDriver.h"

#include "ext-data-control-v1-server-protocol.h"
#include "wlr-data-control-unstable-v1-server-protocol.h"

#include <QByteArray>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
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
static_assert(offsetof(struct ext_data_control_device_v1_interface, set_primary_selection) ==
              offsetof(struct zwlr_data_control_device_v1_interface, set_primary_selection));
static_assert(offsetof(struct ext_data_control_manager_v1_interface, destroy) ==
              offsetof(struct zwlr_data_control_manager_v1_interface, destroy));

namespace {

constexpr const char* kUtf8Text = "text/plain;charset=utf-8";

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
    FakeCompositor(bool ext, bool wlr, bool seat) {
        display_ = wl_display_create();
        socket_ = QString::fromLatin1(wl_display_add_socket_auto(display_));
        if (ext) wl_global_create(display_, kExt.manager, 1, const_cast<Interfaces*>(&kExt), &bindManager);
        if (wlr) wl_global_create(display_, kWlr.manager, 1, const_cast<Interfaces*>(&kWlr), &bindManager);
        if (seat) wl_global_create(display_, &wl_seat_interface, 1, nullptr, &bindSeat);
        instance_ = this;
        thread_ = std::thread([this] {
            while (!stop_) {
                {
                    QMutexLocker locked(&mutex_);
                    for (auto& task : tasks_)
                        task();
                    tasks_.clear();
                }
                wl_display_flush_clients(display_);
                wl_event_loop_dispatch(wl_display_get_event_loop(display_), 10);
            }
        });
    }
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
        tasks_.push_back([this, formats, content] {
            formats_ = formats;
            content_ = content;
            for (wl_resource* device : devices_)
                sendSelection(device);
        });
    }
    QStringList log() const {
        QMutexLocker locked(&mutex_);
        return log_;
    }
    bool logged(const QString& line) const { return log().contains(line); }

private:
    // One compositor runs at a time; its handlers find it here.
    static FakeCompositor* of(wl_client*) { return instance_; }
    static inline FakeCompositor* instance_ = nullptr;
    static const Interfaces& interfacesOf(wl_resource* resource) {
        return *static_cast<const Interfaces*>(wl_resource_get_user_data(resource));
    }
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

    static void bindManager(wl_client* client, void* data, uint32_t, uint32_t id) {
        static const struct ext_data_control_manager_v1_interface manager {
            &createSource, &getDevice, &destroy
        };
        auto* interfaces = static_cast<const Interfaces*>(data);
        wl_resource* resource = wl_resource_create(client, interfaces->manager, 1, id);
        wl_resource_set_implementation(resource, &manager, data, nullptr);
        of(client)->note(QStringLiteral("bind %1").arg(QLatin1String(interfaces->name)));
    }

    static void destroy(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

    static void getDevice(wl_client* client, wl_resource* manager, uint32_t id, wl_resource*) {
        static const struct ext_data_control_device_v1_interface device {
            &setSelectionRequest, &destroy, &setSelectionRequest
        };
        FakeCompositor* self = of(client);
        const Interfaces& interfaces = interfacesOf(manager);
        wl_resource* resource = wl_resource_create(client, interfaces.device, 1, id);
        wl_resource_set_implementation(resource, &device, const_cast<Interfaces*>(&interfaces),
                                       [](wl_resource* r) {
                                           auto& devices = of(wl_resource_get_client(r))->devices_;
                                           std::erase(devices, r);
                                       });
        self->devices_.push_back(resource);
        self->note(QStringLiteral("device %1").arg(QLatin1String(interfaces.name)));
        // As compositors do, a new device is told the content at once.
        if (!self->formats_.isEmpty()) self->sendSelection(resource);
    }

    void sendSelection(wl_resource* device) {
        static const struct ext_data_control_offer_v1_interface offerRequests { &receive, &destroy };
        const Interfaces& interfaces = interfacesOf(device);
        wl_resource* offer = wl_resource_create(wl_resource_get_client(device), interfaces.offer, 1, 0);
        wl_resource_set_implementation(offer, &offerRequests, const_cast<Interfaces*>(&interfaces), nullptr);
        wl_resource_post_event(device, EXT_DATA_CONTROL_DEVICE_V1_DATA_OFFER, offer);
        for (const QString& f : formats_)
            wl_resource_post_event(offer, EXT_DATA_CONTROL_OFFER_V1_OFFER, f.toUtf8().constData());
        wl_resource_post_event(device, EXT_DATA_CONTROL_DEVICE_V1_SELECTION, offer);
    }

    static void receive(wl_client* client, wl_resource* offer, const char* format, int32_t fd) {
        FakeCompositor* self = of(client);
        self->note(QStringLiteral("receive %1 %2")
                       .arg(QLatin1String(interfacesOf(offer).name), QString::fromUtf8(format)));
        // Small contents fit the pipe: written at once.
        if (self->formats_.contains(QString::fromUtf8(format))) {
            [[maybe_unused]] const ssize_t n =
                write(fd, self->content_.constData(), size_t(self->content_.size()));
        }
        close(fd);
    }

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
        if (!source->formats.contains(kUtf8Text) || source->reading || pipe(fds) != 0) return;
        wl_resource_post_event(sourceResource, EXT_DATA_CONTROL_SOURCE_V1_SEND, kUtf8Text, fds[1]);
        close(fds[1]);
        source->fd = fds[0];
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
    std::atomic<bool> stop_{false};
    mutable QMutex mutex_;
    std::vector<std::function<void()>> tasks_;
    QStringList log_;
    std::vector<wl_resource*> devices_;
    QStringList formats_;
    QByteArray content_;
};

// The reader finds the compositor through these; each test sets them and puts them back.
class WaylandDataControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        for (const char* name : {"XDG_RUNTIME_DIR", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) {
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }
    void TearDown() override {
        for (const auto& [name, value, set] : saved_)
            set ? qputenv(name, value) : qunsetenv(name);
    }

    QTemporaryDir runtime_;
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> saved_;
};

struct ManagerCase {
    bool ext, wlr, seat;
    const char* chosen; // "ext", "wlr", or null: the reader does not start
};

TEST_F(WaylandDataControlTest, ChoosesExtWhenOfferedElseWlrAndSpeaksTheChosenProtocol) {
    const ManagerCase cases[] = {
        {true, true, true, "ext"},     {true, false, true, "ext"}, {false, true, true, "wlr"},
        {false, false, true, nullptr}, // no data control: another reader must be chosen
        {true, true, false, nullptr},  // no seat, no clipboard to watch
    };
    for (const ManagerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "ext " << c.ext << " wlr " << c.wlr << " seat " << c.seat);
        FakeCompositor compositor(c.ext, c.wlr, c.seat);
        const QStringList atStart{QStringLiteral("text/plain;charset=utf-8")};
        compositor.setSelection(atStart, "there before the reader");
        qputenv("WAYLAND_DISPLAY", compositor.socket().toLocal8Bit());

        WaylandClipboardReader reader;
        if (!c.chosen) {
            EXPECT_FALSE(reader.start());
            EXPECT_TRUE(compositor.log().filter(QStringLiteral("device")).isEmpty())
                << compositor.log().join('\n').toStdString();
            continue;
        }
        ASSERT_TRUE(reader.start());
        const QString chosen = QLatin1String(c.chosen);
        const QString other = chosen == QLatin1String("ext") ? QStringLiteral("wlr") : QStringLiteral("ext");
        EXPECT_EQ(reader.protocol(), chosen == QLatin1String("ext")
                                         ? QStringLiteral("ext-data-control-v1")
                                         : QStringLiteral("wlr-data-control-unstable-v1"));
        EXPECT_TRUE(compositor.logged(QStringLiteral("bind ") + chosen));
        EXPECT_FALSE(compositor.logged(QStringLiteral("bind ") + other));
        EXPECT_TRUE(compositor.logged(QStringLiteral("device ") + chosen));

        // A change is read through the chosen protocol's offer; the content found at start is not.
        WaylandClipboard port(&reader);
        int changed = 0;
        QObject::connect(&port, &ClipboardPort::changed, [&changed] { ++changed; });
        const QStringList formats{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain"),
                                  QStringLiteral("x-special/other")};
        compositor.setSelection(formats, QStringLiteral("复制 %1").arg(chosen).toUtf8());
        ASSERT_TRUE(waitUntil([&] { return changed >= 1; })) << compositor.log().join('\n').toStdString();
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(port.formats(), formats);
        EXPECT_EQ(port.readText(), QStringLiteral("复制 %1").arg(chosen));
        EXPECT_TRUE(compositor.logged(QStringLiteral("receive %1 text/plain;charset=utf-8").arg(chosen)))
            << compositor.log().join('\n').toStdString();

        // Text put back goes out as a source of the same protocol, and is served when pasted.
        port.putText(QStringLiteral("back 回来"));
        EXPECT_TRUE(waitUntil(
            [&] { return compositor.logged(QStringLiteral("sent text/plain;charset=utf-8 back 回来")); },
            5000))
            << compositor.log().join('\n').toStdString();
        EXPECT_TRUE(compositor.logged(QStringLiteral("source ") + chosen));
        EXPECT_FALSE(compositor.logged(QStringLiteral("source ") + other));
        reader.stop();
    }
}

} // namespace
