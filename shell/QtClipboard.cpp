/*
 * A clipboard port over Qt's own clipboard. Each read asks Qt for the current MIME data at the
 * moment of the call, so nothing is cached between calls. Qt's dataChanged is passed straight on
 * as changed. Writes and clear go to the Clipboard mode, never to the selection.
 */
#include "shell/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
// Null when the application has no clipboard object or it offers no data, and every reader below
// then answers empty.
const QMimeData* currentMime() {
    QClipboard* cb = QGuiApplication::clipboard();
    return cb ? cb->mimeData(QClipboard::Clipboard) : nullptr;
}
} // namespace

QtClipboard::QtClipboard(QObject* parent) : ClipboardPort(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &ClipboardPort::changed);
}

QStringList QtClipboard::formats() {
    const QMimeData* mime = currentMime();
    return mime ? mime->formats() : QStringList();
}

QString QtClipboard::readText() {
    const QMimeData* mime = currentMime();
    if (!mime) return {};
    const QStringList offered = mime->formats();
    // Prefer the format that names UTF-8; a bare text/plain is UTF-8 on this desktop too.
    QString chosen;
    // A UTF-8 plain-text format replaces any earlier pick, and other plain-text formats are taken
    // only while nothing is chosen. For example, ["text/plain", "text/plain;charset=utf-8"] ends
    // on the second, and the same list reversed also ends on the utf-8 one.
    for (const QString& f : offered) {
        if (!ClipboardFormats::isPlainText(f)) continue;
        if (chosen.isEmpty() || f.contains(QLatin1String("utf-8"), Qt::CaseInsensitive)) chosen = f;
    }
    if (chosen.isEmpty()) return {};
    const QByteArray bytes = mime->data(chosen);
    // Null bytes mean the transfer gave nothing, and a null string tells the caller so.
    if (bytes.isNull()) return {};
    return QString::fromUtf8(bytes);
}

QImage QtClipboard::readImage() {
    const QMimeData* mime = currentMime();
    if (!mime) return {};
    const QString format = ClipboardFormats::bestImageFormat(mime->formats());
    if (format.isEmpty()) return {};
    // Qt's internal image format is not read as bytes; it comes already decoded through imageData.
    if (format.startsWith(QLatin1String("application/x-qt-image")))
        return qvariant_cast<QImage>(mime->imageData());
    const QByteArray bytes = mime->data(format);
    // Empty bytes yield a null image rather than a decode attempt.
    if (bytes.isEmpty()) return {};
    return QImage::fromData(bytes);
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
