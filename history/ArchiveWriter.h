#pragma once

#include "history/EntryLabels.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class FileWriter;

using TextSlots = std::array<QString, Module1::kSlotCount>;

// Puts history entries on disk: texts as one .htm page, pictures as one .bmp copy each of their
// cache files. It shows nothing: each save returns what failed, for the caller to tell.
class ArchiveWriter {
public:
    explicit ArchiveWriter(FileWriter& files) : files_(files) {}

    FileWriter& files() { return files_; }

    // One page of the given slots, in this order. Empty when the page was written whole, else
    // the description for the error box.
    QString funSaveTxt(const TextSlots& texts, const QList<int>& order, const QString& folder);
    // One copy per picture number, in this order. The descriptions of what failed: one per failed
    // copy, or one for all when the folder cannot be used; empty when every copy was made.
    QStringList funSaveImg(const QList<int>& numbers, const QString& folder);

private:
    bool prepareFolder(const QString& folder, QString* error);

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

} // namespace Module1
