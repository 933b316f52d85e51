// SPDX-License-Identifier: GPL-3.0-or-later
// The picture intake: whatever bytes an owner sends as a picture, decoding gives a picture of at
// most 8 bits a channel, or none.
//
// Input: the picture's bytes, as the owner sends them (PNG, BMP, JPEG, GIF, PPM…).
#include "FuzzInput.h"
#include "clipboard/IncomingPicture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    quietQt();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    IncomingPicture::allowLargePictures();
    FUZZ_CHECK(QImageReader::allocationLimit() >= 1024);
    // The program allows a gigabyte; a bomb that claims one only slows the search, and what
    // the limit refuses is the same check at any size.
    QImageReader::setAllocationLimit(64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QImage image =
        IncomingPicture::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (image.isNull()) return 0;
    FUZZ_CHECK(image.depth() <= 32);
    FUZZ_CHECK(image.sizeInBytes() <= qsizetype(64) << 20);
    // What the program does next with a captured picture: the cache keeps it as a BMP.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    FUZZ_CHECK(image.save(&buffer, "BMP"));
    return 0;
}
