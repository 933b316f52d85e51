// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 reader's assembly of one content: whole in one property, or in pieces (INCR) after an
// announcement, with a limit on the whole; a text decoded as its pieces come.
//
// Input: a mode byte (bit 0: a text; bits 1-2: the target asked for, 0 UTF8_STRING, 1 STRING,
// 2 TEXT, 3 a text/plain target), a chunk with the text/plain format, a u32 limit (cut to a
// megabyte), then properties to the end, each a type byte (see kTypes), a format byte and a
// chunk16 value: the first answers the conversion, the others are pieces.
#include "FuzzInput.h"
#include "clipboard/x11/X11Targets.h"
#include "clipboard/x11/X11Transfer.h"

#include <cstring>

namespace {
constexpr std::uint32_t kIncr = 299;
// 0 is None; the rest are INCR, UTF8_STRING, STRING, TEXT, ATOM, TARGETS, and a target of its own.
constexpr std::uint32_t kTypes[] = {0, kIncr, 300, 31, 301, 4, 302, 400};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    X11Targets::Atoms atoms;
    atoms.utf8 = 300;
    atoms.text = 301;
    atoms.targets = 302;

    const std::uint8_t mode = in.byte();
    const QString textFormat = QString::fromLatin1(in.chunk());
    const qsizetype limit = qsizetype(in.u32() % (1u << 20));
    const std::uint32_t targets[] = {atoms.utf8, atoms.string, atoms.text, 400};
    const std::uint32_t target = targets[(mode >> 1) & 3];
    X11Transfer::TextDecoder decoder;
    if (mode & 1)
        decoder = [&](std::uint32_t type) {
            return X11Targets::textDecoder(target, type, textFormat, atoms);
        };
    X11Transfer t(kIncr, limit, decoder);

    QByteArray pieces; // what came in pieces of the first piece's format
    qsizetype total = 0;
    bool first = true, sawEnd = false, mixed = false;
    std::uint8_t firstFormat = 0;
    bool anyPiece = false;
    while (!in.empty()) {
        const std::uint32_t type = kTypes[in.byte() % std::size(kTypes)];
        const std::uint8_t format = in.byte();
        QByteArray value = in.chunk16();
        // A lying announcement reserves at most 64 MB; a smaller one keeps the search fast.
        if (first && type == kIncr && format == 32 && value.size() >= 4) value[3] = 0;
        const X11Transfer::State before = t.state();
        if (first) {
            t.answered({type, format, value});
            first = false;
            if (type != kIncr) {
                FUZZ_CHECK(t.state() == (type ? X11Transfer::State::Done : X11Transfer::State::Failed));
                FUZZ_CHECK(!t.incremental());
                if (!(mode & 1)) FUZZ_CHECK(t.data() == value);
            } else {
                FUZZ_CHECK(t.state() == X11Transfer::State::Pieces && t.incremental());
            }
            continue;
        }
        t.piece({type, format, value});
        if (before != X11Transfer::State::Pieces) {
            FUZZ_CHECK(t.state() == before); // nothing moves a transfer that has ended
            continue;
        }
        if (value.isEmpty()) {
            sawEnd = true;
            FUZZ_CHECK(t.state() == X11Transfer::State::Done);
            continue;
        }
        total += value.size();
        if (!anyPiece) firstFormat = format;
        mixed = mixed || format != firstFormat;
        anyPiece = true;
        if (!mixed && total <= limit) pieces += value;
        FUZZ_CHECK((t.state() == X11Transfer::State::Failed) == (mixed || total > limit));
    }
    if (t.incremental() && sawEnd) {
        FUZZ_CHECK(t.gaveBytes() == (firstFormat == 8 || !anyPiece));
        if (!(mode & 1)) FUZZ_CHECK(t.data() == pieces);
    }
    if (mode & 1) {
        const QString text = t.takeText();
        FUZZ_CHECK(!text.isNull());
    } else {
        FUZZ_CHECK(t.takeData().size() <= std::max<qsizetype>(limit, 65535));
    }
    return 0;
}
