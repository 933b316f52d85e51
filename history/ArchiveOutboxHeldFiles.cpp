// SPDX-License-Identifier: GPL-3.0-or-later
// What of the outbox outlasts the program: held texts and pictures of memory recorded in held
// files, held picture files under names no start removes, the exit's last check that every held
// entry is in a file, and the next start's adoption of what earlier runs held.
#include "history/ArchiveOutbox.h"

#include "files/FileWriter.h"
#include "settings/RunningSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <unistd.h>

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
    for (const QString& name : cache.entryList(QDir::Files, QDir::Name)) { // no name filter: no regex
        int number = -1;
        if (!name.startsWith(QLatin1String("held-")) || !isHeldName(name, &number)) continue;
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
