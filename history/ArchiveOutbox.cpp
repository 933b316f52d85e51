// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ArchiveOutbox.h"

#include "settings/RunningSettings.h"

#include <QFile>
#include <QMutexLocker>
#include <QSignalBlocker>

using namespace Module1;

ArchiveOutbox::ArchiveOutbox(ArchiveWriter& writer, QObject* parent) : QObject(parent), writer_(writer) {
    // One writer thread: runs keep their order, and one disk is not made to seek between two.
    // Not Qt's global pool, whose threads image conversions wait for.
    pool_.setMaxThreadCount(1);
}

ArchiveOutbox::~ArchiveOutbox() {
    pool_.waitForDone();
}

QString ArchiveOutbox::heldName(int number) {
    static std::atomic<quint64> serial{0};
    return imageCacheFolder() + QStringLiteral(".zepaclip-held-%1-%2.bmp").arg(++serial).arg(number);
}

int ArchiveOutbox::heldTexts() const {
    int n = 0;
    for (const TextBatch& b : texts_)
        n += static_cast<int>(b.order.size());
    return n;
}

int ArchiveOutbox::heldPictures() const {
    int n = 0;
    for (const PictureBatch& b : pictures_)
        n += static_cast<int>(b.pictures.size());
    return n;
}

void ArchiveOutbox::holdTexts(const TextSlots& texts, const QList<int>& order) {
    texts_ << TextBatch{nextId_++, texts, order};
}

void ArchiveOutbox::holdPictures(const QList<ArchivedPicture>& pictures) {
    if (!pictures.isEmpty()) pictures_ << PictureBatch{nextId_++, pictures};
}

// work runs on the writer thread and returns what is to be done with its result on this one.
void ArchiveOutbox::start(std::function<std::function<void()>()> work) {
    ++runs_;
    pool_.start([this, work = std::move(work)] {
        std::function<void()> apply = work();
        {
            QMutexLocker lock(&mutex_);
            finished_ << std::move(apply);
        }
        QMetaObject::invokeMethod(this, &ArchiveOutbox::deliver, Qt::QueuedConnection);
    });
}

void ArchiveOutbox::deliver() {
    QList<std::function<void()>> ready;
    {
        QMutexLocker lock(&mutex_);
        ready.swap(finished_);
    }
    for (const std::function<void()>& apply : ready) {
        --runs_;
        apply();
    }
}

void ArchiveOutbox::waitForDone() {
    // A result may start another write (a save-all that follows new captures): wait for that too.
    do {
        pool_.waitForDone();
        deliver();
    } while (runs_ > 0);
}

void ArchiveOutbox::flush(const QString& txtFolder, const QString& imgFolder) {
    if (heldRun_ || (texts_.isEmpty() && pictures_.isEmpty())) return;
    heldRun_ = true;
    // The run works on copies (the texts are shared, not copied); batches held meanwhile wait for
    // the next flush.
    const QList<TextBatch> texts = texts_;
    const QList<PictureBatch> pictures = pictures_;
    start([this, texts, pictures, txtFolder, imgFolder]() -> std::function<void()> {
        QList<quint64> pagesWritten;
        QStringList textErrors;
        for (const TextBatch& b : texts) {
            const QString error = writer_.funSaveTxt(b.texts, b.order, txtFolder);
            if (error.isEmpty())
                pagesWritten << b.id;
            else
                textErrors << error;
        }
        QList<QPair<quint64, QList<int>>> copied;
        QStringList pictureErrors;
        for (const PictureBatch& b : pictures) {
            QList<int> done;
            pictureErrors << writer_.savePictures(b.pictures, imgFolder, &done);
            copied << qMakePair(b.id, done);
        }
        return [this, pagesWritten, textErrors, copied, pictureErrors, triedTexts = !texts.isEmpty(),
                triedPictures = !pictures.isEmpty()] {
            heldRun_ = false;
            texts_.removeIf([&](const TextBatch& b) { return pagesWritten.contains(b.id); });
            for (const auto& [id, done] : copied) {
                for (PictureBatch& b : pictures_) {
                    if (b.id != id) continue;
                    QList<ArchivedPicture> left;
                    for (qsizetype i = 0; i < b.pictures.size(); ++i) {
                        if (!done.contains(static_cast<int>(i))) {
                            left << b.pictures[i];
                        } else if (!b.pictures[i].file.isEmpty()) {
                            QFile::remove(b.pictures[i].file);
                        }
                    }
                    b.pictures = left;
                }
            }
            pictures_.removeIf([](const PictureBatch& b) { return b.pictures.isEmpty(); });
            streak(Kind::Texts, triedTexts, textErrors);
            streak(Kind::Pictures, triedPictures, pictureErrors);
        };
    });
}

void ArchiveOutbox::copyPictures(const QList<ArchivedPicture>& pictures, const QString& folder, Done done) {
    start([this, pictures, folder, done = std::move(done)]() -> std::function<void()> {
        QList<int> written;
        const QStringList errors = writer_.savePictures(pictures, folder, &written);
        return [this, done, written, errors] {
            // At exit nobody waits for the answer any more.
            if (!finishing_) done(written, errors);
        };
    });
}

void ArchiveOutbox::streak(Kind kind, bool tried, const QStringList& errors) {
    if (!tried) return;
    bool& failing = failing_[kind == Kind::Texts ? 0 : 1];
    if (errors.isEmpty()) {
        failing = false;
        return;
    }
    if (failing) return;
    failing = true;
    emit failed(kind, ArchiveWriter::summary(errors) +
                          QStringLiteral("\n这些数据已保留，下次复制或保存时再写入。"));
}

void ArchiveOutbox::finish(const QString& txtFolder, const QString& imgFolder) {
    // The program is ending: no box for what fails now.
    const QSignalBlocker quiet(this);
    finishing_ = true;
    waitForDone();
    flush(txtFolder, imgFolder);
    waitForDone();
    dropHeld();
}

void ArchiveOutbox::dropHeld() {
    for (const PictureBatch& b : pictures_)
        for (const ArchivedPicture& p : b.pictures)
            if (!p.file.isEmpty()) QFile::remove(p.file);
    pictures_.clear();
    texts_.clear();
}
