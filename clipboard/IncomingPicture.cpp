// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/IncomingPicture.h"

#include <QBuffer>
#include <QImageReader>

namespace {
// Up to 1 GB decoded (16000×16000 at 8 bits a channel); a bomb that claims more is refused.
constexpr int kAllocationLimitMb = 1024;
} // namespace

void IncomingPicture::allowLargePictures() {
    if (QImageReader::allocationLimit() > 0 && QImageReader::allocationLimit() < kAllocationLimitMb)
        QImageReader::setAllocationLimit(kAllocationLimitMb);
}

QImage IncomingPicture::decode(QByteArray bytes) {
    QImage image;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        image = QImageReader(&buffer).read();
    }
    bytes = QByteArray(); // the encoded bytes go before a converted copy is made
    if (image.depth() > 32)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return image;
}
