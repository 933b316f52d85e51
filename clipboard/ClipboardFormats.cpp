// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/ClipboardPort.h"

#include <QImageReader>
#include <algorithm>

namespace ClipboardFormats {

namespace {
QString baseType(const QString& format) {
    return format.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
}

const QStringList& readableImageTypes() {
    static const QStringList types = [] {
        QStringList list;
        for (const QByteArray& t : QImageReader::supportedMimeTypes())
            list << QString::fromLatin1(t).toLower();
        return list;
    }();
    return types;
}

template <typename Pred> bool any(const QStringList& formats, Pred pred) {
    return std::any_of(formats.begin(), formats.end(), pred);
}
} // namespace

bool isRichText(const QString& format) {
    const QString t = baseType(format);
    return t == QLatin1String("text/rtf") || t == QLatin1String("text/richtext") ||
           t == QLatin1String("application/rtf");
}

// Only what the owner itself offers as plain text counts: a bare file list is not a text.
bool isPlainText(const QString& format) {
    return baseType(format) == QLatin1String("text/plain");
}

bool isImage(const QString& format) {
    const QString t = baseType(format);
    return t == QLatin1String("application/x-qt-image") || readableImageTypes().contains(t);
}

bool isFileList(const QString& format) {
    return baseType(format) == QLatin1String("text/uri-list");
}

bool isPasswordHint(const QString& format) {
    return baseType(format) == QLatin1String("x-kde-passwordmanagerhint");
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

QString bestTextFormat(const QStringList& formats) {
    QString chosen;
    for (const QString& f : formats) {
        if (!isPlainText(f)) continue;
        if (chosen.isEmpty() || f.contains(QLatin1String("utf-8"), Qt::CaseInsensitive)) chosen = f;
    }
    return chosen;
}

QString bestImageFormat(const QStringList& formats) {
    static const char* const preferred[] = {
        "image/png", "image/bmp", "image/x-bmp", "image/tiff", "image/x-portable-pixmap",
        "image/gif", "image/jpeg"};
    for (const char* p : preferred) {
        for (const QString& f : formats)
            if (baseType(f) == QLatin1String(p)) return f;
    }
    for (const QString& f : formats)
        if (isImage(f) && baseType(f) != QLatin1String("application/x-qt-image")) return f;
    for (const QString& f : formats)
        if (isImage(f)) return f;
    return {};
}

} // namespace ClipboardFormats
