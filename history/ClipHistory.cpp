#include "history/ClipHistory.h"

#include "history/ArchiveWriter.h"
#include "history/HistoryClearing.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/PictureBox.h"
#include "settings/RunningSettings.h"
#include "shell/ClipboardPort.h"
#include "shell/Platform.h"

#include "mainwindow/TextBox.h"
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <limits>

namespace Module1 {

std::array<QString, kSlotCount> txtData;
qint16 txtCount = 0;
qint16 imgCount = 0;
bool txtWrapped = false;
bool imgWrapped = false;

namespace {
QString label(const char* prefix, int number) {
    return QString::fromUtf8(prefix) + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}
} // namespace

QString funTxtLabel(int number) {
    return label("文本", number);
}
QString funImgLabel(int number) {
    return label("图像", number);
}

QString funCacheFile(const QString& label) {
    return imageCacheFolder() + label + QStringLiteral(".bmp");
}

qint16 funPosition(int row) {
    if (row > std::numeric_limits<qint16>::max()) return std::numeric_limits<qint16>::max();
    if (row < std::numeric_limits<qint16>::min()) return -1;
    return static_cast<qint16>(row);
}

void funAddTxt(HistoryList& list, TextBox& textBox) {
    ClipboardPort* cb = Shell::clipboard();
    // A text that cannot be read is taken as an empty text.
    const QString text = cb ? cb->readText() : QString();
    const QString stored = text.isNull() ? QStringLiteral("") : text;

    if (txtCount > 0 && txtCount <= kSlotCount && stored == txtData[txtCount - 1]) return;
    if (txtCount < 0 || txtCount >= kSlotCount) txtCount = 0; // never write past the slots

    txtData[txtCount] = stored;
    textBox.setText(stored);
    list.addItem(funTxtLabel(txtCount));
    list.selectPosition(txtCount);
    ++txtCount;

    if (txtCount > kHistorySize - 1) {
        if (autoSave) {
            // The count goes back first, so a capture made while an error box is open stays
            // inside the slots.
            txtCount = 0;
            if (funSaveTxt(0, kHistorySize - 1, txtPath)) {
                txtCount = kHistorySize; // funEmptyTexts empties the slots below the count: all 100
                funEmptyTexts(list, textBox);
                return;
            }
        } else {
            txtCount = txtCount % kHistorySize;
        }
        txtWrapped = true;
    }
}

QImage funFlattenPicture(const QImage& picture) {
    if (!picture.hasAlphaChannel()) return picture;
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.setDevicePixelRatio(picture.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, picture);
    return flat;
}

void funAddImg(HistoryList& list, PictureBox& picBox) {
    ClipboardPort* cb = Shell::clipboard();
    const QImage picture = cb ? cb->readImage() : QImage();
    // Data that does not decode is no picture: nothing to number, nothing to cache.
    if (picture.isNull()) return;
    funAddImgPicture(list, picBox, picture);
}

void funAddImgPicture(HistoryList& list, PictureBox& picBox, const QImage& picture) {
    if (imgCount < 0 || imgCount > kHistorySize) imgCount = 0;
    picBox.setPicture(funFlattenPicture(picture));
    const QString name = funImgLabel(imgCount);
    list.addItem(name);

    const QString file = funCacheFile(name);
    QDir().mkpath(imageCacheFolder());
    if (QImageWriter(file, "bmp").write(picBox.picture()))
        picBox.noteSaved(file); // its selection handling need not read back what was just written
    else
        QFile::remove(file); // never leave an older picture under this label

    list.selectPosition(imgCount);
    ++imgCount;

    if (imgCount > kHistorySize - 1) {
        if (autoSave) {
            imgCount = 0;
            if (funSaveImg(0, kHistorySize - 1, imgPath)) {
                funEmptyPictures(list, picBox);
                return;
            }
        } else {
            imgCount = imgCount % kHistorySize;
        }
        imgWrapped = true;
    }
}

void resetHistories() {
    txtData.fill(QString());
    txtCount = 0;
    imgCount = 0;
    txtWrapped = false;
    imgWrapped = false;
}

} // namespace Module1
