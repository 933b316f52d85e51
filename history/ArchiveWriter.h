// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/EntryLabels.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>

class FileTarget;
class FileWriter;

using TextSlots = std::array<QString, Module1::kSlotCount>;

// One picture to archive: its number names the copy; its bytes come from its cache file, or,
// when it has none (the cache could not be written), from the picture itself.
struct ArchivedPicture {
    int number = -1;
    QString file;
    QImage image;
};

// Puts history entries on disk: texts as one .htm page, pictures as one .bmp copy each of their
// cache files. It shows nothing: each save returns what failed, for the caller to tell. An
// archive never replaces another: a name that is taken, also by another copy of the program a
// moment before the file is put in place, moves the file on to the next free -N name.
// Safe to use from a worker thread as long as its FileWriter is.
class ArchiveWriter {
public:
    explicit ArchiveWriter(FileWriter& files) : files_(files) {}

    FileWriter& files() { return files_; }

    // One page of the given slots, in this order. Empty when the page was written whole, else
    // the description for the error box.
    QString funSaveTxt(const TextSlots& texts, const QList<int>& order, const QString& folder);
    // One copy per picture, in this order, from its cache file or else the picture itself. The
    // descriptions of what failed: one per failed copy, or one for all when the folder cannot be
    // used; empty when every copy was made. The indices of those written go to *done. A set
    // `stop` ends the run before the next picture.
    QStringList savePictures(const QList<ArchivedPicture>& pictures, const QString& folder, QList<int>* done,
                             const std::atomic_bool* stop = nullptr);

    // One message for the failures of one run: the first description, and how many there were.
    static QString summary(const QStringList& errors);

private:
    bool prepareFolder(const QString& folder, QString* error);
    // Writes what `fill` puts into a new file folder/base.ext, or the next free name.
    bool writeNew(const QString& folder, const QString& base, const QString& ext,
                  const std::function<bool(FileTarget&, QString*)>& fill, QString* path, QString* error);

    FileWriter& files_;
};

namespace Module1 {

// first..last, or the empty list when first > last.
QList<int> funRange(int first, int last);
// The order "save all" archives a history in: count..99 then 0..count-1 after a wrap.
QList<int> funHistoryOrder(qint16 count, bool wrapped);
// The 14-digit local time stamp: 20100717153045.
QString funTimeStamp();
// folder/base.ext, or the first free folder/base-2.ext, base-3.ext, ... when that is taken.
QString funFreeName(const QString& folder, const QString& base, const QString& ext);
// The same, trying from candidate *n on (1 is the bare name, 2 is base-2); *n is left at the
// one returned.
QString funFreeName(const QString& folder, const QString& base, const QString& ext, int* n);

} // namespace Module1
