// A Wayland clipboard owner for the end-to-end tests that hangs: it puts a text on the clipboard
// through data control, and when asked for it keeps the pipe open and never writes. It prints
// "ready" once the clipboard is its own and "asked <format>" for each request, and stays until
// it is killed or another program takes the clipboard.
#include "shell/WaylandDataControl.h"

#include <cstdio>
#include <vector>
#include <wayland-client.h>

namespace {
class HangingOwner : public WaylandDataControl::Listener {
public:
    WaylandDataControl control;
    wl_proxy* source = nullptr;
    bool cancelled = false;
    std::vector<int> heldOpen; // the pipes we never write to

    void selectionChanged(wl_proxy* offer, const QStringList&) override { control.destroyOffer(offer); }
    void sendRequested(wl_proxy*, const QString& format, int fd) override {
        heldOpen.push_back(fd);
        std::printf("asked %s\n", qPrintable(format));
        std::fflush(stdout);
    }
    void sourceCancelled(wl_proxy*) override { cancelled = true; }
    void deviceFinished() override { cancelled = true; }
};
} // namespace

int main() {
    HangingOwner owner;
    if (!owner.control.connect(&owner)) {
        std::fprintf(stderr, "wlhangowner: no compositor with data control\n");
        return 1;
    }
    owner.source = owner.control.createSource(
        {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")});
    owner.control.setSelection(owner.source);
    wl_display* display = owner.control.display();
    if (wl_display_roundtrip(display) < 0) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    while (!owner.cancelled && wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
