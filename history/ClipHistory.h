#pragma once

#include "history/ArchiveWriter.h"
#include "history/EntryLabels.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>

class ClipboardPort;
class FileSys;

// The two histories, knowing no widget. Texts live in 101 slots; pictures live in the image
// cache, one BMP file per number. Whoever shows them listens to the notices below.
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

    ClipHistory(ClipboardPort& clipboard, ArchiveWriter& archive, QObject* parent = nullptr);

    ClipboardPort& clipboard() { return clipboard_; }
    ArchiveWriter& archive() { return archive_; }

    // The monitoring switch: while off, clipboard changes are not captured.
    bool monitoring() const { return monitoring_; }
    void setMonitoring(bool on);

    // One clipboard change: each history reads its one format once. A change that a password
    // manager marks as a secret is not captured at all.
    void captureChange();
    // What the captures do after their clipboard read.
    void addText(const QString& text);
    void addPicture(const QImage& picture);

    const TextSlots& texts() const { return txtData_; }
    QString text(int slot) const;
    // A write-back of the user's edit; slots outside 0..100 take nothing.
    void setText(int slot, const QString& text);
    const Counter& txt() const { return txt_; }
    const Counter& img() const { return img_; }
    void setTxtCount(qint16 count) { txt_.count = count; }
    void setImgCount(qint16 count) { img_.count = count; }

    // The size a picture had when it was captured under number; invalid when there is none.
    QSize pictureSize(int number) const;
    // The picture of a number: the one just captured comes from memory, any other from its cache
    // file. Null when there is none or it cannot be read.
    QImage picture(int number) const;

    // Archives: the description of each failure, empty when all was written. Nothing is emptied.
    QString saveTexts(const QList<int>& order, const QString& folder);
    QStringList savePictures(const QList<int>& numbers, const QString& folder);

    // Emptying. Texts: slots below the count emptied, count 0. Pictures: the history without its
    // files. Cached files: every "*.bmp" of the cache through fileSys (nothing without one).
    void emptyTexts();
    void emptyPictures();
    void deleteCachedPictures(const FileSys* fileSys);

    // Pictures are cached as BMP, which drops alpha: transparent parts land on the box's white.
    static QImage flatten(const QImage& picture);

signals:
    // An entry was stored under number and listed at list position `position`.
    void textAdded(int number, int position);
    void pictureAdded(int number, int position);
    // A history was emptied (by a command, or after its automatic archive).
    void emptied(ClipHistory::Kind kind);
    // The automatic archive of a full history failed; the history then wraps. The listener shows
    // the errors (message boxes keep events running: captures may arrive meanwhile).
    void archiveFailed(ClipHistory::Kind kind, const QStringList& errors);

private:
    // After an entry was added: at 100 the policy archives (and empties) or wraps to 0.
    void overflow(Kind kind, Counter& counter);

    ClipboardPort& clipboard_;
    ArchiveWriter& archive_;
    bool monitoring_ = true;
    TextSlots txtData_;
    Counter txt_;
    Counter img_;
    std::array<QSize, Module1::kSlotCount> pictureSizes_{};
    int shownNumber_ = -1; // the picture captured last, kept while it is the newest
    QImage shown_;
};

namespace Module1 {

// The capture procedures: read the clipboard's text / picture into the history.
void funAddTxt(ClipHistory& history);
void funAddImg(ClipHistory& history);

} // namespace Module1
