// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
const QMimeData* currentMime() {
    QClipboard* cb = QGuiApplication::clipboard();
    return cb ? cb->mimeData(QClipboard::Clipboard) : nullptr;
}
} // namespace

QtClipboard::QtClipboard(QObject* parent) : ClipboardPort(parent) {
    QClipboard* cb = QGuiApplication::clipboard();
    // Qt drops its copy of the owner's format list at the same moment, so ours is never staler.
    connect(cb, &QClipboard::dataChanged, this, [this] { formatsKnown_ = false; });
    connect(cb, &QClipboard::dataChanged, this, &ClipboardPort::changed);
}

QStringList QtClipboard::formats() {
    // Every question to Qt's clipboard asks the X server who owns it first: ask once per change.
    if (!formatsKnown_) {
        const QMimeData* mime = currentMime();
        formats_ = mime ? mime->formats() : QStringList();
        formatsKnown_ = true;
    }
    return formats_;
}

QString QtClipboard::readText() {
    const QStringList offered = formats();
    const QMimeData* mime = offered.isEmpty() ? nullptr : currentMime();
    if (!mime) return {};
    const QString chosen = ClipboardFormats::bestTextFormat(offered);
    if (chosen.isEmpty()) return {};
    const QByteArray bytes = mime->data(chosen);
    if (bytes.isNull()) return {};
    return QString::fromUtf8(bytes);
}

QImage QtClipboard::readImage() {
    const QString format = ClipboardFormats::bestImageFormat(formats());
    const QMimeData* mime = format.isEmpty() ? nullptr : currentMime();
    if (!mime) return {};
    if (format.startsWith(QLatin1String("application/x-qt-image")))
        return qvariant_cast<QImage>(mime->imageData());
    const QByteArray bytes = mime->data(format);
    if (bytes.isEmpty()) return {};
    return QImage::fromData(bytes);
}

QByteArray QtClipboard::passwordHint() const {
    // Asked at every change: the format list of this change, when known, saves asking Qt.
    if (formatsKnown_ && !ClipboardFormats::offersPasswordHint(formats_)) return {};
    const QMimeData* mime = currentMime();
    if (!mime) return {};
    for (const QString& f : formatsKnown_ ? formats_ : mime->formats())
        if (ClipboardFormats::isPasswordHint(f)) return mime->data(f);
    return {};
}

void QtClipboard::putText(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void QtClipboard::putImage(const QImage& image) {
    QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}

void QtClipboard::clear() {
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}
