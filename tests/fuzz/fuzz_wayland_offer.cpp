// SPDX-License-Identifier: GPL-3.0-or-later
// The Wayland reader's handling of an offer: the MIME names another program offers decide what is
// fetched, and each part comes through a real pipe in pieces, possibly stalling.
//
// Input: a byte n, then n MIME names, each a chunk (UTF-8 as the compositor passes them); then
// for each part fetched: a byte whose low three bits say how many pieces the owner writes, each a
// chunk16, and whose bit 3 says the owner then stalls instead of closing its end.
#include "FuzzInput.h"
#include "clipboard/ClipboardPort.h"
#include "clipboard/wayland/WaylandOfferRead.h"

#include <QGuiApplication>
#include <QImageReader>
#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    quietQt();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    // Pictures are decoded as the reader does; a bomb that claims a gigabyte only slows the search.
    QImageReader::setAllocationLimit(64);
    return 0;
}

namespace {
// Writes bytes to the pipe, letting the reader take what fills it.
void send(int writeEnd, PipeReader& reader, QByteArrayView bytes) {
    while (!bytes.isEmpty() && reader.state() == PipeTransfer::State::Running) {
        const ssize_t n = write(writeEnd, bytes.data(), size_t(bytes.size()));
        if (n > 0) bytes = bytes.sliced(n);
        reader.readAvailable();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    QStringList formats;
    for (int n = in.byte(); n > 0 && !in.empty(); --n)
        formats << QString::fromUtf8(in.chunk());

    WaylandOfferRead read(formats);
    bool readable = true;
    int parts = 0;
    QByteArray hint;
    while (!read.done()) {
        FUZZ_CHECK(formats.contains(read.format()));
        FUZZ_CHECK(++parts <= 3);
        int fds[2];
        FUZZ_CHECK(pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0);
        const std::unique_ptr<PipeReader> reader = read.reader(fds[0]);
        const std::uint8_t how = in.byte();
        QByteArray sent;
        for (int pieces = how & 7; pieces > 0; --pieces) {
            const QByteArray piece = in.chunk16();
            sent += piece;
            send(fds[1], *reader, piece);
        }
        if (how & 8) {
            close(fds[1]);
            const auto late = PipeTransfer::Clock::now() + std::chrono::seconds(3);
            reader->checkStall(late, std::chrono::milliseconds(2000));
            FUZZ_CHECK(reader->state() == PipeTransfer::State::Failed);
            readable = false;
            break;
        }
        close(fds[1]);
        reader->readAvailable();
        FUZZ_CHECK(reader->state() == PipeTransfer::State::Done);
        if (read.format() == QLatin1String("x-kde-passwordManagerHint")) {
            FUZZ_CHECK(reader->data() == sent && !reader->data().isNull());
            hint = sent;
        }
        read.partRead(*reader);
    }
    const ClipboardSnapshot s = read.finish(readable);
    FUZZ_CHECK(s.formats == formats);
    FUZZ_CHECK(s.textFormat.isEmpty() || ClipboardFormats::isPlainText(s.textFormat));
    FUZZ_CHECK(s.imageFormat.isEmpty() || ClipboardFormats::isImage(s.imageFormat));
    if (!readable) FUZZ_CHECK(s.text.isNull() && s.image.isNull() && s.passwordHint.isNull());
    if (readable && ClipboardSnapshot::isSecret(hint))
        FUZZ_CHECK(s.text.isNull() && s.image.isNull() && s.textFormat.isEmpty() && s.imageFormat.isEmpty());
    if (readable && !s.textFormat.isEmpty()) FUZZ_CHECK(!s.text.isNull());
    FUZZ_CHECK(s.image.isNull() || s.image.depth() <= 32);
    return 0;
}
