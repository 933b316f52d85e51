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
// What password managers put in their hint format for a copy that must not be kept.
constexpr char kSecretHint[] = "secret";
} // namespace

ClipHistory::ClipHistory(ClipboardPort& clipboard, ArchiveWriter& archive, RunningSettings& settings,
                         QObject* parent)
    : QObject(parent), clipboard_(clipboard), archive_(archive), settings_(settings),
      outbox_(archive, settings), pictures_(archive.files(), settings) {
    connect(&pictures_, &PictureCache::written, this, &ClipHistory::pictureWritten);
    connect(&pictures_, &PictureCache::failed, this, &ClipHistory::cacheFailed);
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

void ClipHistory::addPicture(const QImage& picture) {
    if (img_.count < 0 || img_.count >= kHistorySize) img_.count = 0;
    const int number = img_.count;
    pictureSizes_[static_cast<size_t>(number)] = picture.size();
    // Listed at once; its cache file is written off this thread (pictureWritten follows).
    pictures_.add(number, picture);
    ++img_.count;
    emit pictureAdded(number, img_.positions++);
    overflow(Kind::Pictures, img_);
    flushOutbox();
}

void ClipHistory::flushOutbox() {
    // Most captures hold nothing back: the folders are not worked out for them.
    if (outbox_.empty()) return;
    outbox_.flush(settings_.resolveFolder(settings_.txtPath), settings_.resolveFolder(settings_.imgPath));
}

// A full history's pictures go to the outbox (their files renamed out of the cache's way), so the
// next picture can take number 00 while they are still being copied.
void ClipHistory::holdPictures() {
    outbox_.holdPictures(pictures_.takeForArchive());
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
    return pictures_.picture(number);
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
        pictures << pictures_.source(number);
    QList<int> done;
    return archive_.savePictures(pictures, settings_.resolveFolder(folder), &done);
}

void ClipHistory::savePicturesLater(const QList<int>& numbers, const QString& folder,
                                    std::function<void(QStringList)> done) {
    flushOutbox();
    QList<ArchivedPicture> pictures;
    for (int number : numbers)
        pictures << pictures_.source(number);
    outbox_.copyPictures(pictures, folder,
                         [done](const QList<int>&, const QStringList& errors) { done(errors); });
}

void ClipHistory::saveAllPictures(const QString& folder, std::function<void(bool, QStringList)> done) {
    flushOutbox();
    QList<ArchivedPicture> due;
    QList<quint64> ids;
    for (int n : funHistoryOrder(img_.count, img_.wrapped)) {
        if (n < 0 || n >= kHistorySize) continue;
        if (pictures_.archived(n)) continue;
        due << pictures_.source(n);
        ids << pictures_.id(n);
    }
    if (due.isEmpty()) {
        done(true, {});
        return;
    }
    const quint64 generation = pictureGeneration_;
    outbox_.copyPictures(due, folder, [=, this](const QList<int>& written, const QStringList& errors) {
        if (generation != pictureGeneration_) {
            done(false, {});
            return;
        }
        for (int i : written)
            pictures_.setArchived(due[i].number, ids[i]);
        if (!errors.isEmpty()) {
            done(false, errors);
            return;
        }
        // Pictures captured while these were copied are archived too before the history goes.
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
    pictures_.clear();
    ++pictureGeneration_;
    emit emptied(Kind::Pictures);
}

void ClipHistory::deleteCachedPictures(const FileSys* fileSys) {
    pictures_.deleteWritten(fileSys);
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
    QImage picture = history.clipboard().readImage();
    // The history holds it from here on: the clipboard's copy goes, so that once the cache file
    // is written nothing keeps the picture but the history.
    history.clipboard().releaseImage();
    // Data that does not decode is no picture: nothing to number, nothing to cache.
    if (picture.isNull()) return;
    history.addPicture(picture);
}

} // namespace Module1
