#include "history/ClipHistory.h"

#include "settings/FileSys.h"
#include "settings/RunningSettings.h"
#include "shell/ClipboardPort.h"
#include "shell/FileWriter.h"
#include "shell/Platform.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

using namespace Module1;

namespace {
// Pictures of more pixels than this are not loaded: 256 MB at 32 bits a pixel.
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;
// What password managers put in their hint format for a copy that must not be kept.
constexpr char kSecretHint[] = "secret";
} // namespace

ClipHistory::ClipHistory(ClipboardPort& clipboard, ArchiveWriter& archive, QObject* parent)
    : QObject(parent), clipboard_(clipboard), archive_(archive) {}

void ClipHistory::setMonitoring(bool on) {
    monitoring_ = on;
    // A reader that fetches each change as it comes asks the owners nothing while off.
    clipboard_.setWatching(on);
}

void ClipHistory::captureChange() {
    const QStringList formats = clipboard_.formats();
    // A password manager's copy of a password: no entry, no cache file, nothing to archive. (Each
    // port answers the hint from what it already holds; null when the owner offers none.)
    if (clipboard_.passwordHint() == kSecretHint) return;
    if (ClipboardFormats::offersRichText(formats) || ClipboardFormats::offersPlainText(formats))
        funAddTxt(*this);
    if (ClipboardFormats::offersImage(formats)) funAddImg(*this);
    if (ClipboardFormats::offersFileList(formats)) Shell::processPendingEvents();
}

void ClipHistory::addText(const QString& text) {
    // A text that cannot be read is taken as an empty text.
    const QString stored = text.isNull() ? QStringLiteral("") : text;
    if (txt_.count > 0 && txt_.count <= kSlotCount && stored == txtData_[txt_.count - 1]) return;
    if (txt_.count < 0 || txt_.count >= kSlotCount) txt_.count = 0; // never write past the slots

    txtData_[txt_.count] = stored;
    const int number = txt_.count++;
    emit textAdded(number, txt_.positions++);
    overflow(Kind::Texts, txt_);
}

QImage ClipHistory::flatten(const QImage& picture) {
    if (!picture.hasAlphaChannel()) return picture;
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.setDevicePixelRatio(picture.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, picture);
    return flat;
}

void ClipHistory::addPicture(const QImage& picture) {
    if (img_.count < 0 || img_.count > kHistorySize) img_.count = 0;
    const int number = img_.count;
    shown_ = flatten(picture);
    shownNumber_ = number;
    pictureSizes_[static_cast<size_t>(number)] = picture.size();
    const QString file = funCacheFile(funImgLabel(number));
    FileWriter& files = archive_.files();
    // Never leave an older picture under this label: a failed write removes it.
    if (!files.makeFolder(imageCacheFolder(), nullptr) ||
        !files.writeImage(file, shown_, FileWriter::Mode::Replace, nullptr))
        QFile::remove(file);
    ++img_.count;
    emit pictureAdded(number, img_.positions++);
    overflow(Kind::Pictures, img_);
}

void ClipHistory::overflow(Kind kind, Counter& counter) {
    if (counter.count <= kHistorySize - 1) return;
    if (!autoSave) {
        counter.count = counter.count % kHistorySize;
        counter.wrapped = true;
        return;
    }
    // The count goes back first, so a capture made while an error box is open stays inside the
    // slots.
    counter.count = 0;
    QStringList errors;
    if (kind == Kind::Texts) {
        const QString error = saveTexts(funRange(0, kHistorySize - 1), txtPath);
        if (!error.isEmpty()) errors << error;
    } else {
        errors = savePictures(funRange(0, kHistorySize - 1), imgPath);
    }
    if (errors.isEmpty()) {
        if (kind == Kind::Texts) {
            counter.count = kHistorySize; // emptying clears the slots below the count: all 100
            emptyTexts();
        } else {
            emptyPictures();
        }
        return;
    }
    emit archiveFailed(kind, errors);
    counter.wrapped = true;
}

QString ClipHistory::text(int slot) const {
    if (slot < 0 || slot >= kSlotCount) return {};
    return txtData_[static_cast<size_t>(slot)];
}

void ClipHistory::setText(int slot, const QString& text) {
    if (slot >= 0 && slot < kSlotCount) txtData_[static_cast<size_t>(slot)] = text;
}

QSize ClipHistory::pictureSize(int number) const {
    if (number < 0 || number >= kSlotCount) return {};
    return pictureSizes_[static_cast<size_t>(number)];
}

QImage ClipHistory::picture(int number) const {
    if (number == shownNumber_ && !shown_.isNull()) return shown_;
    QImageReader reader(funCacheFile(funImgLabel(number)));
    // Judge the size from the header before decoding: a few bytes can announce a picture whose
    // pixels would take gigabytes. Qt's reader has a limit of its own, but that one is a
    // process-wide setting anybody may raise.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPixels) return {};
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

QString ClipHistory::saveTexts(const QList<int>& order, const QString& folder) {
    return archive_.funSaveTxt(txtData_, order, folder);
}

QStringList ClipHistory::savePictures(const QList<int>& numbers, const QString& folder) {
    return archive_.funSaveImg(numbers, folder);
}

void ClipHistory::emptyTexts() {
    for (int i = 0; i < txt_.count; ++i)
        if (i >= 0 && i < kSlotCount) txtData_[static_cast<size_t>(i)].clear();
    txt_ = Counter{};
    emit emptied(Kind::Texts);
}

void ClipHistory::emptyPictures() {
    img_ = Counter{};
    pictureSizes_.fill(QSize());
    shownNumber_ = -1;
    shown_ = QImage();
    emit emptied(Kind::Pictures);
}

void ClipHistory::deleteCachedPictures(const FileSys* fileSys) {
    if (fileSys) fileSys->DeleteFile(imageCacheFolder() + QStringLiteral("*.bmp"));
}

namespace Module1 {

void funAddTxt(ClipHistory& history) {
    history.addText(history.clipboard().readText());
}

void funAddImg(ClipHistory& history) {
    const QImage picture = history.clipboard().readImage();
    // Data that does not decode is no picture: nothing to number, nothing to cache.
    if (picture.isNull()) return;
    history.addPicture(picture);
}

} // namespace Module1
