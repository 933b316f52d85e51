// SPDX-License-Identifier: GPL-3.0-or-later
// The Wayland reader against a small compositor of the test's own that offers either data-control
// protocol, both or neither: the reader must pick ext_data_control_manager_v1 when it is there,
// else zwlr_data_control_manager_v1, and speak the chosen one for reading a change and for putting
// text back. No compositor packaged for this system offers the ext protocol, so this is where it
// is exercised.
#include "clipboard/PrimarySelection.h"
#include "clipboard/SnapshotClipboard.h"
#include "clipboard/wayland/WaylandClipboardReader.h"

#include "ModalDriver.h"
#include "NoticeRecorder.h"

#include "FakeCompositor.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wayland-server.h>

namespace {

using namespace FakeWayland;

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

        auto owned = std::make_unique<WaylandClipboardReader>();
        WaylandClipboardReader& reader = *owned;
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
        SnapshotClipboard port(std::move(owned), &reader);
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

// Changes the reader reads while the window thread is busy wait in the same queue as on X11: each
// becomes current in turn and gets a notice of its own, so none is merged into the next.
TEST_F(WaylandDataControlTest, ChangesReadWhileTheWindowIsBlockedAreEachCaptured) {
    FakeCompositor compositor(false, true, true);
    qputenv("WAYLAND_DISPLAY", compositor.socket().toLocal8Bit());
    auto owned = std::make_unique<WaylandClipboardReader>();
    WaylandClipboardReader& reader = *owned;
    ASSERT_TRUE(reader.start());
    SnapshotClipboard port(std::move(owned), &reader);
    NoticeRecorder window(port);

    const QStringList formats{QString::fromLatin1(kUtf8Text)};
    const auto reads = [&] { return compositor.log().filter(QStringLiteral("receive wlr")).size(); };
    // The window thread handles no event from here until all three are read.
    for (int i = 0; i < 3; ++i) {
        compositor.setSelection(formats, QStringLiteral("blocked %1").arg(i).toUtf8());
        const QDeadlineTimer deadline(5000);
        while (reads() <= i && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(reads(), i + 1) << compositor.log().join('\n').toStdString();
    }
    // The last read's content is in the pipe already; the reader hands it over within moments.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(window.captured.isEmpty());
    waitUntil([&] { return window.captured.size() >= 3; });
    EXPECT_EQ(window.captured, (QStringList{QStringLiteral("blocked 0"), QStringLiteral("blocked 1"),
                                            QStringLiteral("blocked 2")}));
    reader.stop();
}

struct PrimaryCase {
    bool ext;
    int wlrVersion;  // 0: no wlr manager
    const char* via; // the protocol the primary selection is read through; null: none offered
};

// The primary selection comes through the data-control device where the compositor's protocol
// version carries it: a selection left alone for the settle time is taken once, a password
// manager's is never read, and the clipboard is still read as the clipboard beside it.
TEST_F(WaylandDataControlTest, PrimarySelectionIsTakenThroughDataControlWhereItsVersionCarriesIt) {
    constexpr int kSettle = 200;
    const PrimaryCase cases[] = {
        {true, 0, "ext"},
        {true, 2, "ext"},
        {false, 2, "wlr"},
        {false, 1, nullptr},
    };
    const QStringList utf8{QString::fromLatin1(kUtf8Text)};
    for (const PrimaryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "ext " << c.ext << " wlr version " << c.wlrVersion);
        FakeCompositor compositor(c.ext, c.wlrVersion > 0, true, c.wlrVersion > 0 ? c.wlrVersion : 1);
        compositor.setPrimarySelection(utf8, "selected before the reader");
        qputenv("WAYLAND_DISPLAY", compositor.socket().toLocal8Bit());

        const WaylandDataControl::Offered offered = WaylandDataControl::probe();
        EXPECT_TRUE(offered.dataControl);
        EXPECT_EQ(offered.primary, c.via != nullptr);
        // Not offered: no item in the tray menu, and nothing starts (the tests run without X11).
        EXPECT_EQ(PrimarySelection::offered(),
                  c.via ? PrimarySelection::Source::Wayland : PrimarySelection::Source::None);
        PrimarySelection primary;
        primary.setSettleMs(kSettle);
        if (!c.via) {
            EXPECT_FALSE(primary.start());
            EXPECT_TRUE(compositor.log().filter(QStringLiteral("device")).isEmpty())
                << compositor.log().join('\n').toStdString();
            continue;
        }
        const QString via = QLatin1String(c.via);
        QStringList taken;
        QElapsedTimer sinceSelected;
        qint64 takenAfter = -1;
        QObject::connect(&primary, &PrimarySelection::textSettled, [&](const QString& t) {
            taken << t;
            takenAfter = sinceSelected.elapsed();
        });
        ASSERT_TRUE(primary.start());
        EXPECT_TRUE(primary.watching());
        // The older protocol is bound at the version that has the event.
        if (via == QLatin1String("wlr")) {
            EXPECT_TRUE(compositor.logged(QStringLiteral("bind wlr version 2")));
        }

        // The clipboard's own reader, beside it.
        auto owned = std::make_unique<WaylandClipboardReader>();
        WaylandClipboardReader& reader = *owned;
        ASSERT_TRUE(reader.start());
        SnapshotClipboard port(std::move(owned), &reader);
        int changed = 0;
        QObject::connect(&port, &ClipboardPort::changed, [&changed] { ++changed; });

        sinceSelected.start();
        compositor.setPrimarySelection(utf8, QStringLiteral("选中 %1").arg(via).toUtf8());
        ASSERT_TRUE(waitUntil([&] { return !taken.isEmpty(); })) << compositor.log().join('\n').toStdString();
        EXPECT_EQ(taken, QStringList{QStringLiteral("选中 %1").arg(via)});
        // Coarse timers may fire up to a twentieth early.
        EXPECT_GE(takenAfter, kSettle * 19 / 20);
        EXPECT_TRUE(
            compositor.logged(QStringLiteral("receive %1 primary text/plain;charset=utf-8").arg(via)));
        EXPECT_EQ(changed, 0); // a selection is no copy

        // A secret selection: the hint is read, the text never.
        const QString hint = QStringLiteral("x-kde-passwordManagerHint");
        compositor.setPrimarySelection(QStringList{hint} + utf8, "secret");
        ASSERT_TRUE(waitUntil([&] {
            return compositor.logged(QStringLiteral("receive %1 primary %2").arg(via, hint));
        })) << compositor.log().join('\n').toStdString();
        // A clipboard change is the clipboard's capture, not a selection.
        compositor.setSelection(utf8, QStringLiteral("复制 %1").arg(via).toUtf8());
        ASSERT_TRUE(waitUntil([&] { return changed >= 1; })) << compositor.log().join('\n').toStdString();
        EXPECT_EQ(port.readText(), QStringLiteral("复制 %1").arg(via));
        waitUntil([] { return false; }, kSettle * 3);
        EXPECT_EQ(taken.size(), 1) << taken.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(compositor.log().filter(QStringLiteral(" primary text/plain")).size(), 1)
            << compositor.log().join('\n').toStdString();

        primary.stop();
        EXPECT_FALSE(primary.watching());
        reader.stop();
    }
}

} // namespace
