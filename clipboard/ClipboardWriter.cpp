// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/ClipboardWriter.h"

#include <QClipboard>
#include <QGuiApplication>

// Acts on QClipboard::Clipboard only, so the mouse selection (QClipboard::Selection) is left as it
// was; the two methods below do the same.
void QtClipboardWriter::putText(const QString& text) {
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void QtClipboardWriter::putImage(const QImage& image) {
    QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}

void QtClipboardWriter::clear() {
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}
