// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 reader's reading of an owner's TARGETS answer: which MIME names a change offers, and
// which target it asks for the text, the picture and the password hint.
//
// Input: a byte n, then n names, each a u16 atom and a chunk with the name the server gives it;
// the answer's type (u16 atom) and format (byte); the answer's bytes to the end. The atoms
// UTF8_STRING, TEXT and TARGETS are 300, 301 and 302 here; ATOM, PIXMAP and STRING keep their
// numbers (4, 20, 31).
#include "FuzzInput.h"
#include "clipboard/ClipboardPort.h"
#include "clipboard/x11/X11Targets.h"

#include <QGuiApplication>
#include <QSet>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    quietQt();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The picture formats come from Qt's image plugins.
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    X11Targets::Atoms atoms;
    atoms.utf8 = 300;
    atoms.text = 301;
    atoms.targets = 302;

    std::unordered_map<std::uint32_t, QString> names;
    for (int n = in.byte(); n > 0 && !in.empty(); --n) {
        const std::uint32_t atom = in.u16();
        const QString name = QString::fromLatin1(in.chunk());
        if (atom != 0) names[atom] = name; // the server names no atom 0
    }
    const std::uint32_t type = in.u16();
    const std::uint8_t format = in.byte();
    const QByteArray answer = in.rest();

    const auto targets = X11Targets::list(type, format, answer, atoms);
    if (!targets) return 0;
    FUZZ_CHECK(targets->size() <= 1024);
    const X11Targets::Choice c = X11Targets::choose(*targets, names, atoms);

    FUZZ_CHECK(QSet<QString>(c.formats.begin(), c.formats.end()).size() == c.formats.size());
    FUZZ_CHECK(c.textFormat.isEmpty() == (c.textTarget == 0));
    FUZZ_CHECK(c.imageFormat.isEmpty() == (c.imageTarget == 0));
    const auto offered = [&](std::uint32_t atom) {
        return std::find(targets->begin(), targets->end(), atom) != targets->end() && names.count(atom);
    };
    if (c.textTarget) {
        FUZZ_CHECK(c.formats.contains(c.textFormat) && ClipboardFormats::isPlainText(c.textFormat));
        FUZZ_CHECK(offered(c.textTarget));
    }
    if (c.imageTarget) {
        FUZZ_CHECK(c.formats.contains(c.imageFormat) && ClipboardFormats::isImage(c.imageFormat));
        FUZZ_CHECK(offered(c.imageTarget) && c.imageTarget != atoms.pixmap);
    }
    if (c.hintTarget) {
        FUZZ_CHECK(offered(c.hintTarget));
        FUZZ_CHECK(names.at(c.hintTarget) == QLatin1String("x-kde-passwordManagerHint"));
    }

    // The text target's decoder, whatever type the owner answers with.
    if (c.textTarget) {
        for (std::uint32_t answered : {atoms.utf8, atoms.string, atoms.text, std::uint32_t(0), type}) {
            IncomingText text = X11Targets::textDecoder(c.textTarget, answered, c.textFormat, atoms);
            text.add(answer);
            FUZZ_CHECK(!text.finish().isNull());
        }
    }
    return 0;
}
