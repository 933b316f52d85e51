// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/x11/X11Targets.h"

#include "clipboard/ClipboardPort.h"

#include <QHash>
#include <algorithm>
#include <cstring>

namespace X11Targets {

namespace {
// No real owner offers this many formats; the rest of a longer list is junk.
constexpr std::size_t kMaxTargets = 1024;
} // namespace

std::optional<std::vector<std::uint32_t>> list(std::uint32_t type, std::uint8_t format, QByteArrayView bytes,
                                               const Atoms& atoms) {
    if (format != 32 || (type != atoms.atom && type != atoms.targets)) return std::nullopt;
    const std::size_t count = std::min(std::size_t(bytes.size()) / 4, kMaxTargets);
    std::vector<std::uint32_t> targets(count);
    if (count) std::memcpy(targets.data(), bytes.data(), count * 4);
    return targets;
}

// The targets as the MIME names capture decides on, named the way Qt names them, so that a change
// counts as text, picture, rich text or file list exactly as it did through Qt's clipboard.
Choice choose(const std::vector<std::uint32_t>& targets,
              const std::unordered_map<std::uint32_t, QString>& names, const Atoms& atoms) {
    Choice choice;
    bool utf8 = false, latin1 = false, text = false;
    QHash<QString, std::uint32_t> byName;
    for (std::uint32_t a : targets) {
        const auto found = names.find(a);
        if (a == 0 || found == names.end()) continue;
        QString mime = found->second;
        if (!byName.contains(mime)) byName.insert(mime, a);
        if (a == atoms.utf8 || a == atoms.string || a == atoms.text) {
            utf8 = utf8 || a == atoms.utf8;
            latin1 = latin1 || a == atoms.string;
            text = text || a == atoms.text;
            mime = QStringLiteral("text/plain");
        } else if (a == atoms.pixmap) {
            mime = QStringLiteral("image/ppm");
        } else if (mime == QLatin1String("text/x-moz-url")) {
            mime = QStringLiteral("text/uri-list");
        }
        if (!choice.formats.contains(mime)) choice.formats << mime;
    }

    // The plain text: the format capture names is the one that says UTF-8, else the first one.
    const QString chosen = ClipboardFormats::bestTextFormat(choice.formats);
    if (!chosen.isEmpty()) {
        choice.textFormat = chosen;
        // UTF8_STRING holds the same text as any text/plain target, and needs no converting.
        if (utf8)
            choice.textTarget = atoms.utf8;
        else if (byName.contains(chosen))
            choice.textTarget = byName.value(chosen);
        else if (latin1)
            choice.textTarget = atoms.string;
        else if (text)
            choice.textTarget = atoms.text;
    }

    const QString image = ClipboardFormats::bestImageFormat(choice.formats);
    if (!image.isEmpty() && byName.value(image, atoms.pixmap) != atoms.pixmap) {
        choice.imageFormat = image;
        choice.imageTarget = byName.value(image);
    }
    choice.hintTarget = byName.value(QStringLiteral("x-kde-passwordManagerHint"), 0);
    return choice;
}

IncomingText textDecoder(std::uint32_t target, std::uint32_t type, const QString& textFormat,
                         const Atoms& atoms) {
    if (type == atoms.string || (target == atoms.text && type != atoms.utf8)) {
        IncomingText latin1(IncomingText::Encoding::Latin1);
        latin1.dropTerminator();
        return latin1;
    }
    // A text/plain target names its charset, if any; the X11 string targets are C strings, and
    // some owners count their terminator.
    IncomingText decoder = target == atoms.utf8 ? IncomingText() : IncomingText::forFormat(textFormat);
    if (target == atoms.utf8 || target == atoms.string || target == atoms.text) decoder.dropTerminator();
    return decoder;
}

} // namespace X11Targets
