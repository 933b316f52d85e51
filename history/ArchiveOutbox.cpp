// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ArchiveOutbox.h"

#include "files/Clock.h"
#include "files/FileWriter.h"
#include "settings/RunningSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <unistd.h>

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

QString ArchiveOutbox::heldName(const QString& cacheFolder, int number) {
    // Process-wide on purpose: names from every outbox and cache of this run share one folder, and
    // the serial keeps them apart (the run's start and process id keep runs apart).
    static std::atomic<quint64> serial{0};
    static const QString run =
        QStringLiteral("%1-%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(::getpid());
    return cacheFolder +
           QStringLiteral("held-%1-%2-%3.bmp").arg(run).arg(++serial).arg(number, 2, 10, QLatin1Char('0'));
}

bool ArchiveOutbox::isHeldName(const QString& fileName, int* number) {
    static const QRegularExpression kName(QStringLiteral("^held-[0-9]+-[0-9]+-[0-9]+-([0-9]{2})\\.bmp$"));
    const QRegularExpressionMatch m = kName.match(fileName);
    if (!m.hasMatch()) return false;
    if (number) *number = m.captured(1).toInt();
    return true;
}

QStringList ArchiveOutbox::heldFolders() const {
    return heldFolders_.isEmpty() ? HeldFile::folders(settings_.appFolder) : heldFolders_;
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

std::shared_ptr<HeldFile>
ArchiveOutbox::journal(const QStringList& folders,
                       const std::function<bool(HeldFile&, qint64*, QString*)>& write, qint64* offset,
                       QString* error) {
    if (own_ && !own_->removed() && write(*own_, offset, error)) return own_;
    // The file of this run is full or gone: a new one, in the first folder that takes it.
    for (const QString& folder : folders) {
        QString reason;
        std::shared_ptr<HeldFile> file = HeldFile::create(folder, &reason);
        if (!file) {
            *error = reason;
            continue;
        }
        if (write(*file, offset, error)) {
            own_ = file;
            return file;
        }
        if (file->liveRecords() == 0) file->discard();
    }
    return nullptr;
}

void ArchiveOutbox::flush(const QString& txtFolder, const QString& imgFolder) {
    if (heldRun_ || (texts_.isEmpty() && pictures_.isEmpty())) return;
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

ArchiveOutbox::Kept ArchiveOutbox::keep() {
    waitForDone();
    Kept kept;
    kept.texts = heldTexts();
    kept.pictures = heldPictures();
    kept.errors = lastErrors_[0] + lastErrors_[1];
    const QStringList folders = heldFolders();
    for (TextBatch& b : texts_) {
        if (!b.file) {
            qint64 offset = -1;
            b.file = journal(
                folders,
                [&](HeldFile& f, qint64* at, QString* why) {
                    return f.appendTexts(b.id, b.texts, b.order, at, why);
                },
                &offset, &kept.lostReason);
            b.offset = offset;
            b.record = b.id;
        }
        if (!b.file) kept.lostTexts += b.count;
    }
    for (HeldPicture& p : pictures_) {
        if (!p.picture.file.isEmpty()) {
            const QString folder = QFileInfo(p.picture.file).absolutePath();
            if (!kept.pictureFiles.contains(folder)) kept.pictureFiles << folder;
            continue;
        }
        if (!p.file) {
            QByteArray bmp;
            qint64 offset = -1;
            if (writer_.files().encodeImage(p.picture.image, &bmp, &kept.lostReason))
                p.file = journal(
                    folders,
                    [&](HeldFile& f, qint64* at, QString* why) {
                        return f.appendPicture(p.id, p.picture.number, bmp, at, why);
                    },
                    &offset, &kept.lostReason);
            p.offset = offset;
            p.record = p.id;
        }
        if (!p.file) ++kept.lostPictures;
    }
    if (own_ && !own_->removed()) kept.heldFile = own_->path();
    // Adopted entries may still wait in the file of an earlier run.
    for (const TextBatch& b : texts_)
        if (kept.heldFile.isEmpty() && b.file && !b.file->removed()) kept.heldFile = b.file->path();
    for (const HeldPicture& p : pictures_)
        if (kept.heldFile.isEmpty() && p.file && !p.file->removed()) kept.heldFile = p.file->path();
    if (kept.lostTexts == 0 && kept.lostPictures == 0) kept.lostReason.clear();
    return kept;
}

void ArchiveOutbox::release() {
    texts_.clear();
    pictures_.clear();
    own_.reset();
}

QPair<int, int> ArchiveOutbox::adopt(const QStringList& heldFolders, const QString& cacheFolder) {
    waitForDone();
    int texts = 0;
    int pictures = 0;
    for (const QString& path : HeldFile::find(heldFolders)) {
        std::shared_ptr<HeldFile> file = HeldFile::adopt(path);
        if (!file || file->removed()) continue;
        for (const HeldFile::Pending& p : file->pending()) {
            if (p.type == HeldFile::Type::Texts) {
                TextBatch b;
                b.id = nextId_++;
                b.count = p.count;
                b.inMemory = false;
                b.adopted = true;
                b.file = file;
                b.offset = p.offset;
                b.record = p.id;
                texts_ << b;
                texts += p.count;
            } else {
                HeldPicture h;
                h.id = nextId_++;
                h.picture.number = p.number;
                h.adopted = true;
                h.file = file;
                h.offset = p.offset;
                h.record = p.id;
                pictures_ << h;
                ++pictures;
            }
        }
    }
    const QDir cache(cacheFolder);
    for (const QString& name : cache.entryList({QStringLiteral("held-*.bmp")}, QDir::Files, QDir::Name)) {
        int number = -1;
        if (!isHeldName(name, &number)) continue;
        HeldPicture h;
        h.id = nextId_++;
        h.picture = ArchivedPicture{number, cache.filePath(name), QImage()};
        h.adopted = true;
        pictures_ << h;
        ++pictures;
    }
    if (texts + pictures > 0) announce();
    return {texts, pictures};
}

QPair<int, int> ArchiveOutbox::adoptedWritten() const {
    return writtenAdopted_;
}
