// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ClipHistory.h"

#include "clipboard/ClipboardPort.h"
#include "files/Clock.h"
#include "files/FileSys.h"
#include "files/FileWriter.h"
#include "settings/RunningSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <cstdio>

using namespace Module1;

namespace {
// Pictures of more pixels than this are not loaded: 256 MB at 32 bits a pixel.
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;
// What password managers put in their hint format for a copy that must not be kept.
constexpr char kSecretHint[] = "secret";
} // namespace

ClipHistory::ClipHistory(ClipboardPort& clipboard, ArchiveWriter& archive, RunningSettings& settings,
                         QObject* parent)
    : QObject(parent), clipboard_(clipboard), archive_(archive), settings_(settings),
      outbox_(archive, settings) {
    connect(&outbox_, &ArchiveOutbox::failed, this, [this](ArchiveOutbox::Kind kind, const QString& message) {
        emit archiveFailed(kind == ArchiveOutbox::Kind::Texts ? Kind::Texts : Kind::Pictures, {message});
    });
    connect(&outbox_, &ArchiveOutbox::heldChanged, this, &ClipHistory::heldChanged);
}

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
    if (ClipboardFormats::offersFileList(formats)) QCoreApplication::processEvents();
}

void ClipHistory::addText(const QString& text) {
    // A text that cannot be read is taken as an empty text.
    const QString stored = text.isNull() ? QStringLiteral("") : text;
    if (editedSlot_ == txt_.count - 1) settle();
    if (txt_.count > 0 && txt_.count <= kSlotCount && stored == txtData_[txt_.count - 1]) return;
    if (txt_.count < 0 || txt_.count >= kSlotCount) txt_.count = 0; // never write past the slots

    setText(txt_.count, stored);
    const int number = txt_.count++;
    emit textAdded(number, txt_.positions++);
    overflow(Kind::Texts, txt_);
    flushOutbox();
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

bool ClipHistory::cache(int number, const QImage& picture, QString* error) {
    FileWriter& files = archive_.files();
    const QString file = settings_.cacheFile(funImgLabel(number));
    if (files.makeFolder(settings_.imageCacheFolder(), error) &&
        files.writeImage(file, picture, FileWriter::Mode::Replace, error)) {
        cacheWritten_ << number;
        return true;
    }
    // Never leave an older picture under this label.
    QFile::remove(file);
    return false;
}

void ClipHistory::addPicture(const QImage& picture) {
    if (img_.count < 0 || img_.count >= kHistorySize) img_.count = 0;
    const int number = img_.count;
    shown_ = flatten(picture);
    shownNumber_ = number;
    pictureSizes_[static_cast<size_t>(number)] = picture.size();
    Picture& entry = pictures_[static_cast<size_t>(number)];
    entry = Picture{nextPictureId_++, QImage(), false, false};
    QString error;
    if (cache(number, shown_, &error)) {
        entry.cached = true;
        cacheFailing_ = false;
        retryCache();
    } else {
        // Kept in memory until the cache takes it: showing and saving it still work.
        entry.image = shown_;
        if (!cacheFailing_) {
            cacheFailing_ = true;
            emit cacheFailed(
                QStringLiteral("图片无法写入缓存文件夹“%1”：%2\n图片暂存在内存中，可以照常显示和保存。")
                    .arg(QDir::toNativeSeparators(settings_.imageCacheFolder()), error));
        }
    }
    ++img_.count;
    emit pictureAdded(number, img_.positions++);
    overflow(Kind::Pictures, img_);
    flushOutbox();
}

// Pictures kept in memory go to the cache once it takes files again; the first that still fails
// ends the try, so a full disk costs one attempt per capture.
void ClipHistory::retryCache() {
    for (int n = 0; n < kHistorySize; ++n) {
        Picture& entry = pictures_[static_cast<size_t>(n)];
        if (entry.cached || entry.image.isNull()) continue;
        if (!cache(n, entry.image, nullptr)) return;
        entry.cached = true;
        entry.image = QImage();
    }
}

ArchivedPicture ClipHistory::source(int number) const {
    if (number >= 0 && number < kHistorySize) {
        const Picture& entry = pictures_[static_cast<size_t>(number)];
        if (!entry.cached && !entry.image.isNull()) return ArchivedPicture{number, QString(), entry.image};
    }
    return ArchivedPicture{number, settings_.cacheFile(funImgLabel(number)), QImage()};
}

void ClipHistory::flushOutbox() {
    outbox_.flush(settings_.resolveFolder(settings_.txtPath), settings_.resolveFolder(settings_.imgPath));
}

// A full history's pictures move out of the cache's way (a rename, no copy) into the outbox, so
// the next picture can take number 00 while they are still being copied.
void ClipHistory::holdPictures() {
    QList<ArchivedPicture> due;
    for (int n = 0; n < kHistorySize; ++n) {
        const Picture& entry = pictures_[static_cast<size_t>(n)];
        if (entry.id == 0 || entry.archived) continue;
        ArchivedPicture held{n, QString(), entry.image};
        if (entry.cached) {
            const QString name = outbox_.heldName(n);
            if (::rename(QFile::encodeName(settings_.cacheFile(funImgLabel(n))).constData(),
                         QFile::encodeName(name).constData()) == 0) {
                held.file = name;
                cacheWritten_.remove(n);
            } else {
                held.image = picture(n);
            }
        }
        if (held.file.isEmpty() && held.image.isNull()) continue; // its cache file is gone
        due << held;
    }
    outbox_.holdPictures(due);
}

void ClipHistory::overflow(Kind kind, Counter& counter) {
    if (counter.count <= kHistorySize - 1) return;
    if (!settings_.autoSave) {
        counter.count = counter.count % kHistorySize;
        counter.wrapped = true;
        return;
    }
    // The entries are handed over whole and the history starts again at once; the outbox writes
    // them off this thread and holds them while that fails.
    if (kind == Kind::Texts) {
        settle();
        outbox_.holdTexts(txtData_, funRange(0, kHistorySize - 1));
        emptyTexts();
    } else {
        holdPictures();
        emptyPictures();
    }
}

void ClipHistory::settle() const {
    if (editedSlot_ < 0) return;
    // The edited text shares its pieces with the text box, which thus gets the one string too.
    txtData_[static_cast<size_t>(editedSlot_)] = edited_.toString();
    editedSlot_ = -1;
    edited_ = EditableText();
}

const TextSlots& ClipHistory::texts() const {
    settle();
    return txtData_;
}

QString ClipHistory::text(int slot) const {
    if (slot < 0 || slot >= kSlotCount) return {};
    if (slot == editedSlot_) settle();
    return txtData_[static_cast<size_t>(slot)];
}

void ClipHistory::setText(int slot, const QString& text) {
    if (slot < 0 || slot >= kSlotCount) return;
    if (slot == editedSlot_) {
        editedSlot_ = -1;
        edited_ = EditableText();
    }
    txtData_[static_cast<size_t>(slot)] = text;
}

void ClipHistory::setText(int slot, const EditableText& text) {
    if (slot < 0 || slot >= kSlotCount) return;
    settle();
    txtData_[static_cast<size_t>(slot)] = QString();
    editedSlot_ = slot;
    edited_ = text;
}

QSize ClipHistory::pictureSize(int number) const {
    if (number < 0 || number >= kSlotCount) return {};
    return pictureSizes_[static_cast<size_t>(number)];
}

QImage ClipHistory::picture(int number) const {
    if (number >= 0 && number < kHistorySize && !pictures_[static_cast<size_t>(number)].image.isNull())
        return pictures_[static_cast<size_t>(number)].image;
    if (number == shownNumber_ && !shown_.isNull()) return shown_;
    QImageReader reader(settings_.cacheFile(funImgLabel(number)));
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
    flushOutbox();
    settle();
    return archive_.funSaveTxt(txtData_, order, settings_.resolveFolder(folder));
}

QStringList ClipHistory::savePictures(const QList<int>& numbers, const QString& folder) {
    flushOutbox();
    QList<ArchivedPicture> pictures;
    for (int number : numbers)
        pictures << source(number);
    QList<int> done;
    return archive_.savePictures(pictures, settings_.resolveFolder(folder), &done);
}

void ClipHistory::savePicturesLater(const QList<int>& numbers, const QString& folder,
                                    std::function<void(QStringList)> done) {
    flushOutbox();
    QList<ArchivedPicture> pictures;
    for (int number : numbers)
        pictures << source(number);
    outbox_.copyPictures(pictures, settings_.resolveFolder(folder),
                         [done](const QList<int>&, const QStringList& errors) { done(errors); });
}

void ClipHistory::saveAllPictures(const QString& folder, std::function<void(bool, QStringList)> done) {
    flushOutbox();
    QList<ArchivedPicture> due;
    QList<quint64> ids;
    for (int n : funHistoryOrder(img_.count, img_.wrapped)) {
        if (n < 0 || n >= kHistorySize) continue;
        const Picture& entry = pictures_[static_cast<size_t>(n)];
        if (entry.archived) continue;
        due << source(n);
        ids << entry.id;
    }
    if (due.isEmpty()) {
        done(true, {});
        return;
    }
    const quint64 generation = pictureGeneration_;
    outbox_.copyPictures(due, settings_.resolveFolder(folder),
                         [=, this](const QList<int>& written, const QStringList& errors) {
                             if (generation != pictureGeneration_) {
                                 done(false, {});
                                 return;
                             }
                             for (int i : written) {
                                 Picture& entry = pictures_[static_cast<size_t>(due[i].number)];
                                 if (entry.id == ids[i]) entry.archived = true;
                             }
                             if (!errors.isEmpty()) {
                                 done(false, errors);
                                 return;
                             }
                             // Pictures captured while these were copied are archived too before the history
                             // goes.
                             saveAllPictures(folder, done);
                         });
}

void ClipHistory::emptyTexts() {
    // Every slot: after a wrap the count no longer tells which slots hold texts, and a deleted text
    // left in one could come back with a later save.
    editedSlot_ = -1;
    edited_ = EditableText();
    for (QString& slot : txtData_)
        slot = QString();
    txt_ = Counter{};
    emit emptied(Kind::Texts);
}

void ClipHistory::emptyPictures() {
    img_ = Counter{};
    pictureSizes_.fill(QSize());
    shownNumber_ = -1;
    shown_ = QImage();
    pictures_.fill(Picture{});
    ++pictureGeneration_;
    emit emptied(Kind::Pictures);
}

void ClipHistory::deleteCachedPictures(const FileSys* fileSys) {
    if (!fileSys) return;
    for (int number : std::as_const(cacheWritten_))
        fileSys->DeleteFile(settings_.cacheFile(funImgLabel(number)));
    cacheWritten_.clear();
}

void ClipHistory::finishArchives() {
    outbox_.finish(settings_.resolveFolder(settings_.txtPath), settings_.resolveFolder(settings_.imgPath));
}

QPair<int, int> ClipHistory::archiveEarlierHeld() {
    const QPair<int, int> adopted =
        outbox_.adopt(HeldFile::folders(settings_.appFolder), settings_.imageCacheFolder());
    flushOutbox();
    outbox_.waitForDone();
    return adopted;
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
