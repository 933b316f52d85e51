// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/ClipboardPort.h"

#include <QImageReader>
#include <algorithm>

namespace ClipboardFormats {

namespace {
// The MIME type without its parameters, as the owner wrote it: compared without regard to case.
// A view, not a copy: capture asks this of every format of every change.
QStringView baseType(const QString& format) {
    // Drops the parameters and surrounding blanks: " text/plain ; charset=utf-8" gives
    // "text/plain". A format with no semicolon is only trimmed.
    QStringView t(format);
    const qsizetype semicolon = t.indexOf(u';');
    if (semicolon >= 0) t = t.first(semicolon);
    return t.trimmed();
}

bool is(QStringView type, QLatin1StringView name) {
    return type.compare(name, Qt::CaseInsensitive) == 0;
}

const QStringList& readableImageTypes() {
    // Built on the first call and kept for the program's life; the names are lowercased, though
    // every lookup here compares without regard to case.
    static const QStringList types = [] {
        QStringList list;
        for (const QByteArray& t : QImageReader::supportedMimeTypes())
            list << QString::fromLatin1(t).toLower();
        return list;
    }();
    return types;
}

// Each offers function runs its predicate over the owner's list and stops at the first match; an
// empty list gives false.
template <typename Pred> bool any(const QStringList& formats, Pred pred) {
    return std::any_of(formats.begin(), formats.end(), pred);
}
} // namespace

bool isRichText(const QString& format) {
    const QStringView t = baseType(format);
    return is(t, QLatin1StringView("text/rtf")) || is(t, QLatin1StringView("text/richtext")) ||
           is(t, QLatin1StringView("application/rtf"));
}

// Only what the owner itself offers as plain text counts: a bare file list is not a text.
bool isPlainText(const QString& format) {
    return is(baseType(format), QLatin1StringView("text/plain"));
}

bool isImage(const QString& format) {
    const QStringView t = baseType(format);
    return is(t, QLatin1StringView("application/x-qt-image")) ||
           readableImageTypes().contains(t, Qt::CaseInsensitive);
}

bool isFileList(const QString& format) {
    return is(baseType(format), QLatin1StringView("text/uri-list"));
}

bool isPasswordHint(const QString& format) {
    return is(baseType(format), QLatin1StringView("x-kde-passwordmanagerhint"));
}

bool offersRichText(const QStringList& formats) {
    return any(formats, isRichText);
}
bool offersPlainText(const QStringList& formats) {
    return any(formats, isPlainText);
}
bool offersImage(const QStringList& formats) {
    return any(formats, isImage);
}
bool offersFileList(const QStringList& formats) {
    return any(formats, isFileList);
}
bool offersPasswordHint(const QStringList& formats) {
    return any(formats, isPasswordHint);
}

// A later format that names UTF-8 replaces the one chosen, so the last such format wins; otherwise
// the first plain-text format stays. Given "text/plain" and "text/plain;charset=utf-8", the second
// is chosen.
QString bestTextFormat(const QStringList& formats) {
    QString chosen;
    for (const QString& f : formats) {
        if (!isPlainText(f)) continue;
        if (chosen.isEmpty() || f.contains(QLatin1String("utf-8"), Qt::CaseInsensitive)) chosen = f;
    }
    return chosen;
}

// The preference list is the outer loop, so its order beats the owner's: an offer of "image/jpeg"
// then "image/png" gives "image/png". The format comes back as the owner spelled it, parameters
// included.
QString bestImageFormat(const QStringList& formats) {
    static const char* const preferred[] = {
        "image/png", "image/bmp", "image/x-bmp", "image/tiff", "image/x-portable-pixmap",
        "image/gif", "image/jpeg"};
    for (const char* p : preferred) {
        for (const QString& f : formats)
            if (is(baseType(f), QLatin1StringView(p))) return f;
    }
    // Next comes any other type Qt can decode, in the owner's order. Qt's in-process image type is
    // used only as a last resort, and QtClipboard reads it through imageData rather than as bytes.
    for (const QString& f : formats)
        if (isImage(f) && !is(baseType(f), QLatin1StringView("application/x-qt-image"))) return f;
    for (const QString& f : formats)
        if (isImage(f)) return f;
    return {};
}

} // namespace ClipboardFormats
