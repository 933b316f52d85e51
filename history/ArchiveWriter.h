#pragma once

#include <QList>
#include <QString>

// Puts history entries on disk: a range of text slots as one .htm page, a range of pictures as
// one .bmp copy each. Both tell whether everything was written, so callers that delete
// afterwards can refuse to.
namespace Module1 {

bool funSaveTxt(qint16 first, qint16 last, const QString& folder);
bool funSaveImg(qint16 first, qint16 last, const QString& folder);

// The same for slots or numbers in a given order (oldest first after a wrap).
bool funSaveTxtSlots(const QList<int>& order, const QString& folder);
bool funSaveImgNumbers(const QList<int>& order, const QString& folder);

// first..last, or the empty list when first > last.
QList<int> funRange(int first, int last);
// The order "save all" archives a history in: count..99 then 0..count-1 after a wrap.
QList<int> funHistoryOrder(qint16 count, bool wrapped);

// "系统错误!" followed by the description, critical icon, OK only.
void funShowErr(const QString& description);

// The 14-digit local time stamp: 20100717153045.
QString funTimeStamp();
// folder/base.ext, or the first free folder/base-2.ext, base-3.ext, ... when that is taken.
QString funFreeName(const QString& folder, const QString& base, const QString& ext);

} // namespace Module1
