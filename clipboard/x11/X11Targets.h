// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clipboard/IncomingText.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// What an X11 owner's list of targets means for capture, apart from any connection: which MIME
// names the change offers, and which target to ask for the text, the picture and the password
// managers' hint. Atoms are plain numbers here.
namespace X11Targets {

// The atoms whose meaning the choice depends on. The predefined ones are fixed by the X protocol;
// the others are those the reader interned on its server.
struct Atoms {
    std::uint32_t atom = 4;    // ATOM
    std::uint32_t pixmap = 20; // PIXMAP
    std::uint32_t string = 31; // STRING (Latin-1)
    std::uint32_t utf8 = 0;    // UTF8_STRING
    std::uint32_t text = 0;    // TEXT
    std::uint32_t targets = 0; // TARGETS
};

struct Choice {
    QStringList formats; // MIME names, in the owner's order, each once
    QString textFormat;  // the plain-text format capture names; empty when none
    std::uint32_t textTarget = 0;
    QString imageFormat; // the picture format to fetch; empty when none
    std::uint32_t imageTarget = 0;
    std::uint32_t hintTarget = 0; // "x-kde-passwordManagerHint", 0 when not offered
};

// The atoms of a TARGETS answer; nothing when it is no list of atoms. A list longer than any real
// owner offers is cut.
std::optional<std::vector<std::uint32_t>> list(std::uint32_t type, std::uint8_t format, QByteArrayView bytes,
                                               const Atoms& atoms);

// The choice for the owner's targets; names holds the names the server gave for them (an atom
// without a name is junk and left out).
Choice choose(const std::vector<std::uint32_t>& targets,
              const std::unordered_map<std::uint32_t, QString>& names, const Atoms& atoms);

// How a text is decoded, by the target asked for and the type the owner answered with.
IncomingText textDecoder(std::uint32_t target, std::uint32_t type, const QString& textFormat,
                         const Atoms& atoms);

} // namespace X11Targets
