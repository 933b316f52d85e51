// SPDX-License-Identifier: GPL-3.0-or-later
// A Wayland clipboard owner for the end-to-end tests: it puts formats on the clipboard through
// data control, serves those given with a file, and for any other keeps the pipe open and never
// writes (an owner that hangs). It prints "ready" once the clipboard is its own and "asked
// <format>" for each request, and stays until it is killed or another program takes the
// clipboard.
//
//   wlhangowner [FORMAT | --serve FORMAT FILE]...
//
// Without arguments it offers a text it never sends (text/plain;charset=utf-8 and text/plain).
#include "clipboard/wayland/WaylandDataControl.h"

#include <QFile>
#include <QHash>
#include <cstdio>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

namespace {
class HangingOwner : public WaylandDataControl::Listener {
public:
    WaylandDataControl control;
    wl_proxy* source = nullptr;
    bool cancelled = false;
    QHash<QString, QByteArray> served;
    std::vector<int> heldOpen; // the pipes we never write to

    void selectionChanged(wl_proxy* offer, const QStringList&) override { control.destroyOffer(offer); }
    void sendRequested(wl_proxy*, const QString& format, int fd) override {
        std::printf("asked %s\n", qPrintable(format));
        std::fflush(stdout);
        if (!served.contains(format)) {
            heldOpen.push_back(fd);
            return;
        }
        const QByteArray& bytes = served[format];
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0) break;
            done += n;
        }
        close(fd);
    }
    void sourceCancelled(wl_proxy*) override { cancelled = true; }
    void deviceFinished() override { cancelled = true; }
};
} // namespace

int main(int argc, char* argv[]) {
    HangingOwner owner;
    QStringList formats;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg != QLatin1String("--serve")) {
            formats << arg;
            continue;
        }
        if (i + 2 >= argc) {
            std::fprintf(stderr, "usage: see the head of tests/tools/wlhangowner.cpp\n");
            return 2;
        }
        const QString format = QString::fromLocal8Bit(argv[++i]);
        QFile file(QString::fromLocal8Bit(argv[++i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "wlhangowner: cannot read %s\n", qPrintable(file.fileName()));
            return 2;
        }
        formats << format;
        owner.served.insert(format, file.readAll());
    }
    if (formats.isEmpty())
        formats = {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")};
    if (!owner.control.connect(&owner)) {
        std::fprintf(stderr, "wlhangowner: no compositor with data control\n");
        return 1;
    }
    owner.source = owner.control.createSource(formats);
    owner.control.setSelection(owner.source);
    wl_display* display = owner.control.display();
    if (wl_display_roundtrip(display) < 0) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    while (!owner.cancelled && wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
