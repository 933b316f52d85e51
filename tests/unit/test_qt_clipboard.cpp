// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/QtClipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

// The real clipboard layer over the application's own clipboard (in-process under the offscreen
// platform): which offered format is read, and what comes back when it cannot be.
namespace {
using Offer = std::vector<std::pair<const char*, QByteArray>>;

// setMimeData hands the new QMimeData to the clipboard, which owns it from then on; each pair
// becomes one offered format with exactly those bytes.
void offer(const Offer& formats) {
    auto* mime = new QMimeData;
    for (const auto& [format, bytes] : formats)
        mime->setData(QString::fromLatin1(format), bytes);
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

// QBuffer writes straight into bytes. If the image cannot be saved in the given format, the result
// is left empty.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 3×2 picture of one colour, so any pixel shows the colour and the size shows whether the
// picture was scaled.
QImage solid(QColor colour) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
} // namespace

// A null expected text means readText must give a null QString. Comparing text alone cannot tell
// null from empty, because QString() equals an empty QString, so nullness is checked on its own
// first.
TEST(QtClipboardLayer, ReadsOnlyAPlainTextTheOwnerOffers) {
    QtClipboard port;
    const QByteArray chinese = QStringLiteral("中文 text").toUtf8();
    const struct {
        const char* name;
        Offer formats;
        QString text; // null: no text
    } cases[] = {
        {"utf-8 text", {{"text/plain;charset=utf-8", chinese}}, QStringLiteral("中文 text")},
        {"bare text/plain", {{"text/plain", chinese}}, QStringLiteral("中文 text")},
        {"utf-8 preferred", {{"text/plain", "other"}, {"text/plain;charset=UTF-8", "wanted"}}, "wanted"},
        {"file list only", {{"text/uri-list", "file:///etc/hostname\r\n"}}, QString()},
        {"markup only", {{"text/html", "<b>x</b>"}}, QString()},
        {"rich text only", {{"text/rtf", "{\\rtf1 x}"}}, QString()},
    };
    // The port is never re-created between cases, so each case shows that a fresh offer fully
    // replaces the last one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offer(c.formats);
        const QString text = port.readText();
        EXPECT_EQ(text.isNull(), c.text.isNull());
        EXPECT_EQ(text, c.text);
    }
}

// JPEG is offered before PNG. A red pixel therefore shows that the PNG was chosen for being
// lossless, not for coming first.
TEST(QtClipboardLayer, ReadsTheBestPictureAndNothingFromBadData) {
    QtClipboard port;
    // Lossless first: the PNG is red, the JPEG green.
    offer({{"image/jpeg", encoded(solid(Qt::green), "JPEG")}, {"image/png", encoded(solid(Qt::red), "PNG")}});
    QImage image = port.readImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));

    // PNG bytes that do not decode, and an offer with no image format, both give a null image
    // rather than an error.
    offer({{"image/png", "\x89PNG but not really"}});
    EXPECT_TRUE(port.readImage().isNull());
    offer({{"text/plain", "no picture"}});
    EXPECT_TRUE(port.readImage().isNull());
}

// Three changes are expected: putText, putImage and clear. The reads in between must not add any.
TEST(QtClipboardLayer, PutsAndClearsAndAnnouncesEveryChange) {
    QtClipboard port;
    int changes = 0;
    QObject::connect(&port, &ClipboardPort::changed, [&changes] { ++changes; });

    port.putText(QStringLiteral("put 文本"));
    EXPECT_EQ(port.readText(), QStringLiteral("put 文本"));
    port.putImage(solid(Qt::blue));
    EXPECT_EQ(port.readImage().pixelColor(0, 0), QColor(Qt::blue));
    // Putting a picture replaces the earlier text, so no text is left to read.
    EXPECT_TRUE(port.readText().isNull());
    port.clear();
    EXPECT_TRUE(port.formats().isEmpty());
    EXPECT_EQ(changes, 3);
}
