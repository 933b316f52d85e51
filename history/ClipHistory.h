// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/ArchiveOutbox.h"
#include "history/ArchiveWriter.h"
#include "history/EditableText.h"
#include "history/EntryLabels.h"
#include "history/PictureCache.h"

#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class ClipboardPort;
class FileSys;

// The two histories, knowing no widget. Texts live in 101 slots; pictures live in the picture
// cache, which writes their files off this thread. Whoever shows them listens to the notices below.
//
// Nothing that was never archived is given up because a disk failed: a full history hands its
// entries to the archive outbox, which holds them until they are written (tried again at every
// capture and save), and starts again at 00 at once.
class ClipHistory : public QObject {
    Q_OBJECT
public:
    enum class Kind { Texts, Pictures };

    // How far one history has got: the number the next entry takes, whether the overwrite policy
    // has wrapped it (it then holds 100 entries whatever the count says), and how many list
    // positions its entries have taken since it was last emptied.
    struct Counter {
        qint16 count = 0;
        bool wrapped = false;
        int positions = 0;
    };

    // settings: the running settings (folders, the archive choice); the Options dialog changes
    // them through settings().
    ClipHistory(ClipboardPort& clipboard, ArchiveWriter& archive, RunningSettings& settings,
                QObject* parent = nullptr);

    ClipboardPort& clipboard() { return clipboard_; }
    ArchiveWriter& archive() { return archive_; }
    RunningSettings& settings() { return settings_; }

    // The monitoring switch: while off, clipboard changes are not captured.
    bool monitoring() const { return monitoring_; }
    void setMonitoring(bool on);

    // One clipboard change: each history reads its one format once. A change that a password
    // manager marks as a secret is not captured at all.
    void captureChange();
    // What the captures do after their clipboard read.
    void addText(const QString& text);
    void addPicture(const QImage& picture);

    const TextSlots& texts() const;
    QString text(int slot) const;
    // A write-back of the user's edit; slots outside 0..100 take nothing. The edited form is kept
    // as it is (a key costs no copy of a large text) and read into one string when the slot is
    // read.
    void setText(int slot, const QString& text);
    void setText(int slot, const EditableText& text);
    const Counter& txt() const { return txt_; }
    const Counter& img() const { return img_; }
    void setTxtCount(qint16 count) { txt_.count = count; }
    void setImgCount(qint16 count) { img_.count = count; }

    // The size a picture had when it was captured under number; invalid when there is none.
    QSize pictureSize(int number) const;
    // Whether the picture of a number is still being written to its cache file.
    bool picturePending(int number) const { return pictures_.pending(number); }
    // Waits until every cache file being written is in place, and its notice given.
    void waitForPictures() { pictures_.waitForWrites(); }
    // The picture of a number: the one just captured comes from memory, any other from its cache
    // file. Null when there is none or it cannot be read.
    QImage picture(int number) const;

    // Archives: the description of each failure, empty when all was written. Nothing is emptied.
    // Entries held from a failed archive are sent on their way first.
    QString saveTexts(const QList<int>& order, const QString& folder);
    QStringList savePictures(const QList<int>& numbers, const QString& folder);
    // The same for pictures, copied off the UI thread; `done` gets the failures afterwards.
    void savePicturesLater(const QList<int>& numbers, const QString& folder,
                           std::function<void(QStringList)> done);
    // Copies every picture of the history not archived yet, off the UI thread, and those captured
    // meanwhile too. `done` then says whether the whole history is archived (saved), or what
    // failed. Neither saved nor a failure: the history was emptied meanwhile, nothing to do.
    void saveAllPictures(const QString& folder, std::function<void(bool saved, QStringList errors)> done);

    // Emptying. Texts: every slot emptied, count 0. Pictures: the history without its
    // files. Cached files: the cache files this run wrote, through fileSys (nothing without one);
    // other files in that folder are not the program's.
    void emptyTexts();
    void emptyPictures();
    void deleteCachedPictures(const FileSys* fileSys);

    // Writes still running or held (tests, exit).
    ArchiveOutbox& outbox() { return outbox_; }
    // Exit: what is due for the archive gets one more try and the writes end.
    void finishArchives();
    // Start: what earlier runs held is taken over and written first (this waits for it). Returns
    // how many texts and pictures were taken over.
    QPair<int, int> archiveEarlierHeld();

    // Pictures are cached as BMP, which drops alpha: transparent parts land on the box's white.
    static QImage flatten(const QImage& picture) { return PictureCache::flatten(picture); }

signals:
    // An entry was stored under number and listed at list position `position`.
    void textAdded(int number, int position);
    void pictureAdded(int number, int position);
    // The picture of number is in its cache file (or held in memory, its file failing): it can be
    // shown. Until then the entry is listed but its picture is being written.
    void pictureWritten(int number);
    // A history was emptied (by a command, or after its automatic archive).
    void emptied(ClipHistory::Kind kind);
    // The archive of held entries failed, first time in a streak; they stay held. The listener
    // shows the errors (message boxes keep events running: captures may arrive meanwhile).
    void archiveFailed(ClipHistory::Kind kind, const QStringList& errors);
    // A picture could not be written to the cache (first time in a streak); it is kept in memory.
    void cacheFailed(const QString& error);
    // How many entries wait for the archive changed.
    void heldChanged(int texts, int pictures);

private:
    // After an entry was added: at 100 the policy archives (and empties) or wraps to 0.
    void overflow(Kind kind, Counter& counter);
    void holdPictures();
    void flushOutbox();

    ClipboardPort& clipboard_;
    ArchiveWriter& archive_;
    RunningSettings& settings_;
    bool monitoring_ = true;
    // The slot whose text is in edited form (-1: none), that text, and what reads the slots puts
    // it into one string first. Mutable: reading changes how the text is kept, never what it is.
    void settle() const;
    mutable TextSlots txtData_;
    mutable int editedSlot_ = -1;
    mutable EditableText edited_;
    Counter txt_;
    Counter img_;
    std::array<QSize, Module1::kSlotCount> pictureSizes_{};
    quint64 pictureGeneration_ = 0; // counts emptyings: results of earlier runs no longer apply
    ArchiveOutbox outbox_;
    PictureCache pictures_;
};

namespace Module1 {

// The capture procedures: read the clipboard's text / picture into the history.
void funAddTxt(ClipHistory& history);
void funAddImg(ClipHistory& history);

} // namespace Module1
