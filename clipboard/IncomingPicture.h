// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a picture as a clipboard owner sent it (PNG, BMP, JPEG…), on the reader's thread.
namespace IncomingPicture {
// Raises the program's limit on what a decoded picture may take (Qt's own stops at 128 MB, below
// a 5000×4000 photo at 16 bits a channel). Qt keeps one limit for all threads: call it on the UI
// thread before a reader's thread starts.
void allowLargePictures();
// Null when the bytes hold no picture Qt can read, or one too large to hold. Pictures of more
// than 8 bits a channel come out at 8 bits: the cache and the archives keep no more, and the
// window then has half the bytes to move.
QImage decode(QByteArray bytes);
} // namespace IncomingPicture
