// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/ArchiveWriter.h"
#include "history/EntryLabels.h"
#include "settings/RunningSettings.h"

#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class FileSys;
class FileTarget;
class FileWriter;
struct RunningSettings;

// The picture cache: one BMP file per number in the image cache folder. Files are written on a
// thread of the cache's own, one at a time, streamed (rows go to the file as they are converted),
// so a picture of any size never holds the window and never needs a second whole copy. Until its
// file is in place a picture is held here; one whose file cannot be written stays here until the
// cache takes files again (tried once per new picture). The newest picture is kept in memory as
// well while it is the newest, so showing it reads no file.
class PictureCache : public QObject {
    Q_OBJECT
public:
    // settings: where the cache folder is (read on this thread; jobs take their paths along).
    PictureCache(FileWriter& files, const RunningSettings& settings, QObject* parent = nullptr);
    // Writes still under way are finished first: a picture handed over is never lost by an exit.
    ~PictureCache() override;

    // Takes number's picture (whatever the number held goes) and starts writing its file.
    void add(int number, const QImage& picture);
    // Whether number's file is still being written.
    bool pending(int number) const;
    // The picture of number as the cache keeps it (flattened on white); null when there is none or
    // its file cannot be read. Files announcing more than kMaxPixels pixels are not read.
    QImage picture(int number) const;
    static constexpr qint64 kMaxPixels = 64LL * 1024 * 1024; // 256 MB at 32 bits a pixel
    // Where a copy of number's picture comes from: its cache file, or the picture itself while it
    // is held here.
    ArchivedPicture source(int number) const;
    // Told apart from a later picture under the same number; 0 when the number holds none.
    quint64 id(int number) const;
    bool archived(int number) const;
    void setArchived(int number, quint64 id);

    // The history hands its pictures to the archive: writes under way are finished, every cached
    // file not archived yet is moved to its held name (a rename), and whatever is held in memory is
    // handed over as a picture. The cache is empty afterwards.
    QList<ArchivedPicture> takeForArchive();
    // Forgets every picture; files stay. Writes under way are dropped first.
    void clear();
    // Deletes the files this run wrote, through fileSys.
    void deleteWritten(const FileSys* fileSys);
    // Waits until every write started has ended and its result is applied (tests, and the exit).
    void waitForWrites();

    // Pictures are cached as BMP, which drops alpha: transparent parts land on the box's white.
    static QImage flatten(const QImage& picture);
    // Writes picture as the BMP Qt's writer makes of it, band by band into target; false with the
    // reason in *error, or when cancelled() said so between two bands.
    static bool writeBmp(const QImage& picture, FileTarget& target, const std::function<bool()>& cancelled,
                         QString* error);

signals:
    // number's picture has its file, or is held in memory because the file failed: it can be shown.
    void written(int number);
    // The cache could not take a picture (first time in a streak); it is kept in memory.
    void failed(const QString& error);

private:
    struct Entry {
        quint64 id = 0;
        QImage image; // while pending (as captured), or while its file cannot be written (flattened)
        bool pending = false;
        bool cached = false;
        bool archived = false; // copied by a save-all: a retry after a partial failure skips it
    };
    struct Job {
        quint64 token; // this write, for cancelling
        int number;
        quint64 id;
        QImage picture;
        QString file;
        QString folder;
    };
    struct Result {
        bool cancelled;
        int number;
        quint64 id;
        bool ok;
        QString error;
        QImage flat;
    };

    void start(int number, const QImage& picture);
    void run();
    Result write(const Job& job);
    void apply(bool retrying = true);
    void retry();
    // Waits for the writes under way (dropping them first when cancel says so), then applies what
    // had ended. No retry starts.
    void settle(bool cancel);

    FileWriter& files_;
    const RunningSettings& settings_;
    std::array<Entry, Module1::kHistorySize> entries_;
    QSet<int> written_; // numbers whose cache file this run wrote
    quint64 nextId_ = 1;
    quint64 nextToken_ = 1;
    int newestNumber_ = -1;
    QImage newest_;
    bool failing_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::deque<Result> results_;
    bool busy_ = false;
    bool stopping_ = false;
    std::atomic<quint64> cancelBelow_{0}; // writes whose token is below this stop
    std::thread thread_;
};
