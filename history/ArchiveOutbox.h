// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/ArchiveWriter.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <functional>

// Archive writes off the user-interface thread, one at a time and in the order asked, and the
// entries that are due but not on disk yet. A full history hands its entries over here and starts
// again at 00 at once, so a capture never waits for a disk. What cannot be written is held and
// tried again at the next flush (the next capture or save); the user hears of it once per streak
// of failures, and again only after a write of that kind has succeeded.
class ArchiveOutbox : public QObject {
    Q_OBJECT
public:
    enum class Kind { Texts, Pictures };
    // A one-off run's result on the UI thread: the indices written, and what failed.
    using Done = std::function<void(const QList<int>& written, const QStringList& errors)>;

    explicit ArchiveOutbox(ArchiveWriter& writer, QObject* parent = nullptr);
    ~ArchiveOutbox() override; // waits for the write in progress

    // Held until written whole: one page of these slots in this order; one copy of each picture
    // (held picture files belong to the outbox from now on and are removed once copied).
    void holdTexts(const TextSlots& texts, const QList<int>& order);
    void holdPictures(const QList<ArchivedPicture>& pictures);
    // Starts writing what is held into these folders, unless a write of held entries is still on.
    void flush(const QString& txtFolder, const QString& imgFolder);

    // Copies pictures that stay the caller's (a save-all); nothing is held when copies fail.
    void copyPictures(const QList<ArchivedPicture>& pictures, const QString& folder, Done done);

    bool busy() const { return runs_ > 0; }
    int heldTexts() const;
    int heldPictures() const;

    // Blocks until every write started so far, and any its result starts, is over and applied.
    void waitForDone();
    // Exit: one more try for what is held, then waits; what still could not be written goes.
    void finish(const QString& txtFolder, const QString& imgFolder);

    // Where a picture that is handed over is kept meanwhile: beside the cache, under a name that
    // a later start removes like any leftover.
    static QString heldName(int number);

signals:
    // The first failure of a streak: one description for the error box.
    void failed(ArchiveOutbox::Kind kind, const QString& message);

private:
    struct TextBatch {
        quint64 id = 0;
        TextSlots texts;
        QList<int> order;
    };
    struct PictureBatch {
        quint64 id = 0;
        QList<ArchivedPicture> pictures;
    };

    void start(std::function<std::function<void()>()> work);
    void deliver();
    void streak(Kind kind, bool tried, const QStringList& errors);
    void dropHeld();

    ArchiveWriter& writer_;
    QThreadPool pool_;
    QMutex mutex_;
    QList<std::function<void()>> finished_; // results waiting for the UI thread
    int runs_ = 0;
    bool heldRun_ = false;
    quint64 nextId_ = 1;
    QList<TextBatch> texts_;
    QList<PictureBatch> pictures_;
    bool failing_[2] = {false, false};
    bool finishing_ = false;
};
