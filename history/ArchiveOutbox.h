// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/ArchiveWriter.h"
#include "history/HeldFile.h"
#include "settings/RunningSettings.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>

// Archive writes off the user-interface thread, one at a time and in the order asked, and the
// entries that are due but not on disk yet. A full history hands its entries over here and starts
// again at 00 at once, so a capture never waits for a disk. What cannot be written is held and
// tried again at the next flush (the next capture or save). The user hears of it at the first
// failure of a streak, and again (at most once a minute) whenever another full history is held.
//
// Held entries outlast the program: texts whose page failed go to a held file at once (so a
// crash keeps them too), and pictures keep their files under held names that no start removes.
// Beyond a bound, held texts live in the held file only. The next start adopts what earlier runs
// held and archives it first.
class ArchiveOutbox : public QObject {
    Q_OBJECT
public:
    enum class Kind { Texts, Pictures };
    // A one-off run's result on the UI thread: the indices written, and what failed.
    using Done = std::function<void(const QList<int>& written, const QStringList& errors)>;

    // Held texts kept in memory beyond this many bytes are read back from the held file instead.
    static constexpr qint64 kMemoryBound = 64LL * 1024 * 1024;
    // The shortest time between two reminders of one streak of failures.
    static constexpr int kReminderSeconds = 60;

    // settings: where the picture cache and the held files are (read on this thread only).
    ArchiveOutbox(ArchiveWriter& writer, const RunningSettings& settings, QObject* parent = nullptr);
    ~ArchiveOutbox() override; // waits for the write in progress; deletes nothing held

    // Held until written whole: one page of these slots in this order; one copy of each picture
    // (held picture files belong to the outbox from now on and are removed once copied).
    void holdTexts(const TextSlots& texts, const QList<int>& order);
    void holdPictures(const QList<ArchivedPicture>& pictures);
    // Starts writing what is held into these folders, unless a write of held entries is still on.
    void flush(const QString& txtFolder, const QString& imgFolder);
    // Nothing held, so a flush would do nothing.
    bool empty() const { return texts_.isEmpty() && pictures_.isEmpty(); }

    // Copies pictures that stay the caller's (a save-all); nothing is held when copies fail.
    void copyPictures(const QList<ArchivedPicture>& pictures, const QString& folder, Done done);

    int heldTexts() const;
    int heldPictures() const;
    // Bytes of held texts in memory (the rest waits in the held file).
    qint64 heldTextBytes() const;

    // Blocks until every write started so far, and any its result starts, is over and applied.
    void waitForDone();
    // Exit, first step: one more try for what is held, without a box; then waits.
    void finish(const QString& txtFolder, const QString& imgFolder);

    // What the exit may still lose. After keep(): entries held in no file, with the reason.
    struct Kept {
        int texts = 0;     // held texts in all
        int pictures = 0;  // held pictures in all
        int lostTexts = 0; // of those, in no file
        int lostPictures = 0;
        QStringList errors;       // why the last try failed (folders and the system's reasons)
        QString heldFile;         // where held texts and pictures of memory are kept
        QStringList pictureFiles; // the folders where held picture files wait
        QString lostReason;       // why the held file could not take the rest
    };
    // Exit, last step: makes sure every held entry is in a file (the held file, or its picture
    // file) and says what is not. Call only while no write runs.
    Kept keep();
    // Forgets what is held without deleting any of its files (they wait for the next start).
    void release();

    // Start: takes over what earlier runs held (held files in these folders not in use by another
    // copy, held picture files in the picture cache). Returns how many texts and pictures.
    QPair<int, int> adopt(const QStringList& heldFolders, const QString& cacheFolder);
    // How many adopted texts and pictures have been written since.
    QPair<int, int> adoptedWritten() const;

    // Where held texts go (tests; the default: the application folder, else the state folder).
    void setHeldFolders(const QStringList& folders) { heldFolders_ = folders; }
    void setMemoryBound(qint64 bytes) { memoryBound_ = bytes; }

    // Where a picture that is handed over is kept meanwhile: beside the cache, under a name of its
    // own that no start removes as a leftover, and no later run takes again.
    static QString heldName(const QString& cacheFolder, int number);
    // Whether a file name in the cache is such a held picture, and its number.
    static bool isHeldName(const QString& fileName, int* number = nullptr);

signals:
    // The first failure of a streak, or a reminder: one description for the error box.
    void failed(ArchiveOutbox::Kind kind, const QString& message);
    // How many entries are held changed.
    void heldChanged(int texts, int pictures);

private:
    struct TextBatch {
        quint64 id = 0;
        TextSlots texts;
        QList<int> order;
        int count = 0;
        qint64 bytes = 0;
        bool inMemory = true;
        bool tried = false;
        bool adopted = false;
        std::shared_ptr<HeldFile> file; // set once the batch is in a held file
        qint64 offset = -1;
        quint64 record = 0;
    };
    struct HeldPicture {
        quint64 id = 0;
        ArchivedPicture picture;
        bool tried = false;
        bool adopted = false;
        std::shared_ptr<HeldFile> file; // pictures of memory, once in a held file
        qint64 offset = -1;
        quint64 record = 0;
    };
    // What one writer-thread run did to a held entry.
    struct Outcome {
        quint64 id = 0;
        bool written = false;
        std::shared_ptr<HeldFile> file;
        qint64 offset = -1;
        quint64 record = 0;
    };

    void start(std::function<std::function<void()>()> work);
    void deliver();
    void streak(Kind kind, bool tried, bool another, const QStringList& errors);
    void bound();
    void announce();
    // Writer thread: puts a record into this run's held file (making one where needed).
    std::shared_ptr<HeldFile> journal(const QStringList& folders,
                                      const std::function<bool(HeldFile&, qint64*, QString*)>& write,
                                      qint64* offset, QString* error);
    QStringList heldFolders() const;

    ArchiveWriter& writer_;
    QThreadPool pool_;
    QMutex mutex_;
    QList<std::function<void()>> finished_; // results waiting for the UI thread
    int runs_ = 0;
    bool heldRun_ = false;
    quint64 nextId_ = 1;
    QList<TextBatch> texts_;
    QList<HeldPicture> pictures_;
    bool failing_[2] = {false, false};
    QDateTime told_[2];
    QStringList lastErrors_[2];
    bool finishing_ = false;
    std::shared_ptr<HeldFile> own_; // this run's held file; used by the writer thread only
    QStringList heldFolders_;
    const RunningSettings& settings_;
    qint64 memoryBound_ = kMemoryBound;
    QPair<int, int> writtenAdopted_{0, 0};
};
