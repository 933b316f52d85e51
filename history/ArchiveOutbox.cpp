// SPDX-License-Identifier: GPL-3.0-or-later
// Entries held until written: the writer thread, the try at each flush, the bound on memory and
// the reminders of a streak of failures. What outlasts the program is in ArchiveOutboxHeldFiles.
#include "history/ArchiveOutbox.h"

#include "files/Clock.h"
#include "files/FileWriter.h"
#include "settings/RunningSettings.h"

#include <QFile>
#include <QMutexLocker>
#include <QSignalBlocker>

using namespace Module1;

namespace {
qint64 sizeOf(const TextSlots& texts, const QList<int>& order) {
    qint64 bytes = 0;
    for (int slot : order)
        if (slot >= 0 && slot < kSlotCount) bytes += texts[static_cast<size_t>(slot)].size() * 2;
    return bytes;
}
} // namespace

ArchiveOutbox::ArchiveOutbox(ArchiveWriter& writer, const RunningSettings& settings, QObject* parent)
    : QObject(parent), writer_(writer), settings_(settings) {
    // One writer thread: runs keep their order, and one disk is not made to seek between two.
    // Not Qt's global pool, whose threads image conversions wait for.
    pool_.setMaxThreadCount(1);
}

ArchiveOutbox::~ArchiveOutbox() {
    pool_.waitForDone();
}

int ArchiveOutbox::heldTexts() const {
    int n = 0;
    for (const TextBatch& b : texts_)
        n += b.count;
    return n;
}

int ArchiveOutbox::heldPictures() const {
    return static_cast<int>(pictures_.size());
}

qint64 ArchiveOutbox::heldTextBytes() const {
    qint64 bytes = 0;
    for (const TextBatch& b : texts_)
        if (b.inMemory) bytes += b.bytes;
    return bytes;
}

void ArchiveOutbox::announce() {
    emit heldChanged(heldTexts(), heldPictures());
}

void ArchiveOutbox::holdTexts(const TextSlots& texts, const QList<int>& order) {
    TextBatch b;
    b.id = nextId_++;
    b.texts = texts;
    b.order = order;
    b.count = static_cast<int>(order.size());
    b.bytes = sizeOf(texts, order);
    texts_ << b;
    announce();
}

void ArchiveOutbox::holdPictures(const QList<ArchivedPicture>& pictures) {
    for (const ArchivedPicture& p : pictures) {
        HeldPicture h;
        h.id = nextId_++;
        h.picture = p;
        pictures_ << h;
    }
    if (!pictures.isEmpty()) announce();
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
    if (heldRun_ || empty()) return;
    heldRun_ = true;
    // The run works on copies (the texts are shared, not copied); entries held meanwhile wait for
    // the next flush.
    const QList<TextBatch> texts = texts_;
    const QList<HeldPicture> pictures = pictures_;
    const QStringList folders = heldFolders();
    start([this, texts, pictures, txtFolder, imgFolder, folders]() -> std::function<void()> {
        QList<Outcome> textOutcomes;
        QStringList textErrors;
        QString keepError;
        for (const TextBatch& b : texts) {
            Outcome o{b.id, false, b.file, b.offset, b.record};
            TextSlots page;
            QList<int> order;
            // Once a page failed, the folder is not taking pages: texts that wait in the held file
            // are not read back (possibly megabytes at every capture) only to fail the same way.
            if (!b.inMemory && !textErrors.isEmpty()) {
                textOutcomes << o;
                continue;
            }
            if (b.inMemory) {
                page = b.texts;
                order = b.order;
            } else if (!b.file || !b.file->readTexts(b.offset, &page, &order)) {
                textErrors << QStringLiteral("无法读取文件“%1”。").arg(b.file ? b.file->path() : QString());
                continue;
            }
            const QString error = writer_.funSaveTxt(page, order, txtFolder);
            if (error.isEmpty()) {
                o.written = true;
                if (b.file) b.file->done(b.record, &keepError);
            } else {
                textErrors << error;
                if (!b.file) {
                    o.record = b.id;
                    o.file = journal(
                        folders,
                        [&](HeldFile& f, qint64* at, QString* why) {
                            return f.appendTexts(b.id, page, order, at, why);
                        },
                        &o.offset, &keepError);
                }
            }
            textOutcomes << o;
        }

        QList<ArchivedPicture> sources;
        QList<Outcome> pictureOutcomes;
        QStringList pictureErrors;
        for (const HeldPicture& p : pictures) {
            ArchivedPicture source = p.picture;
            if (source.file.isEmpty() && source.image.isNull() && p.file) {
                QByteArray bmp;
                if (p.file->readPicture(p.offset, &bmp)) source.image = QImage::fromData(bmp, "BMP");
            }
            sources << source;
            pictureOutcomes << Outcome{p.id, false, p.file, p.offset, p.record};
        }
        QList<int> copied;
        pictureErrors << writer_.savePictures(sources, imgFolder, &copied);
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            Outcome& o = pictureOutcomes[i];
            const HeldPicture& p = pictures[i];
            if (copied.contains(static_cast<int>(i))) {
                o.written = true;
                if (!p.picture.file.isEmpty()) QFile::remove(p.picture.file);
                if (p.file) p.file->done(p.record, &keepError);
            } else if (!p.file && p.picture.file.isEmpty() && !p.picture.image.isNull()) {
                // A picture of memory only: its bytes go to the held file, so an exit keeps it.
                QByteArray bmp;
                if (!writer_.files().encodeImage(p.picture.image, &bmp, &keepError)) continue;
                o.record = p.id;
                o.file = journal(
                    folders,
                    [&](HeldFile& f, qint64* at, QString* why) {
                        return f.appendPicture(p.id, p.picture.number, bmp, at, why);
                    },
                    &o.offset, &keepError);
            }
        }
        return [this, textOutcomes, textErrors, pictureOutcomes, pictureErrors, triedTexts = !texts.isEmpty(),
                triedPictures = !pictures.isEmpty()] {
            heldRun_ = false;
            bool anotherText = false;
            bool anotherPicture = false;
            for (const Outcome& o : textOutcomes) {
                for (TextBatch& b : texts_) {
                    if (b.id != o.id) continue;
                    anotherText = anotherText || !b.tried;
                    b.tried = true;
                    if (!o.written && o.file) {
                        b.file = o.file;
                        b.offset = o.offset;
                        b.record = o.record;
                    }
                }
            }
            for (const Outcome& o : pictureOutcomes) {
                for (HeldPicture& p : pictures_) {
                    if (p.id != o.id) continue;
                    anotherPicture = anotherPicture || !p.tried;
                    p.tried = true;
                    if (!o.written && o.file) {
                        p.file = o.file;
                        p.offset = o.offset;
                        p.record = o.record;
                    }
                }
            }
            const auto written = [](const QList<Outcome>& outcomes, quint64 id) {
                for (const Outcome& o : outcomes)
                    if (o.id == id) return o.written;
                return false;
            };
            texts_.removeIf([&](const TextBatch& b) {
                if (!written(textOutcomes, b.id)) return false;
                if (b.adopted) writtenAdopted_.first += b.count;
                return true;
            });
            pictures_.removeIf([&](const HeldPicture& p) {
                if (!written(pictureOutcomes, p.id)) return false;
                if (p.adopted) ++writtenAdopted_.second;
                return true;
            });
            if (triedTexts) lastErrors_[0] = textErrors;
            if (triedPictures) lastErrors_[1] = pictureErrors;
            bound();
            streak(Kind::Texts, triedTexts, anotherText, textErrors);
            streak(Kind::Pictures, triedPictures, anotherPicture, pictureErrors);
            announce();
        };
    });
}

// Held texts beyond the bound are let go from memory, newest first, once they are in a held file:
// they are read back from there for each try.
void ArchiveOutbox::bound() {
    qint64 bytes = heldTextBytes();
    for (qsizetype i = texts_.size() - 1; i >= 0 && bytes > memoryBound_; --i) {
        TextBatch& b = texts_[i];
        if (!b.inMemory || !b.file) continue;
        b.texts = TextSlots{};
        b.order.clear();
        b.inMemory = false;
        bytes -= b.bytes;
    }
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

void ArchiveOutbox::streak(Kind kind, bool tried, bool another, const QStringList& errors) {
    if (!tried) return;
    const int k = kind == Kind::Texts ? 0 : 1;
    if (errors.isEmpty()) {
        failing_[k] = false;
        return;
    }
    const QDateTime now = Shell::now();
    // Within a streak, only another full history held reminds, and not more than once a minute.
    if (failing_[k] && (!another || told_[k].secsTo(now) < kReminderSeconds)) return;
    failing_[k] = true;
    told_[k] = now;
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
}
