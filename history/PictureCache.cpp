// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/PictureCache.h"

#include "files/FileSys.h"
#include "files/FileWriter.h"
#include "history/ArchiveOutbox.h"
#include "settings/RunningSettings.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace Module1;

namespace {

// Rows converted and written together: a few MB at most, whatever the picture's size.
constexpr qsizetype kBandBytes = qsizetype(4) << 20;

void put16(char* at, quint16 value) {
    qToLittleEndian(value, at);
}
void put32(char* at, quint32 value) {
    qToLittleEndian(value, at);
}

} // namespace

PictureCache::PictureCache(FileWriter& files, const RunningSettings& settings, QObject* parent)
    : QObject(parent), files_(files), settings_(settings), thread_([this] { run(); }) {}

PictureCache::~PictureCache() {
    // Writes under way end; their results are not applied, since whoever listens is going.
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    stopping_ = true;
    wake_.notify_all();
    lock.unlock();
    thread_.join();
}

QImage PictureCache::flatten(const QImage& picture) {
    if (!picture.hasAlphaChannel()) return picture;
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.setDevicePixelRatio(picture.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, picture);
    return flat;
}

bool PictureCache::writeBmp(const QImage& picture, FileTarget& target, const std::function<bool()>& cancelled,
                            QString* error) {
    // Pictures of 8 bits a pixel or fewer keep their palette in the file; they are small enough
    // for Qt's own writer.
    if (picture.depth() <= 8 || picture.hasAlphaChannel()) {
        QByteArray bytes;
        if (!FileWriter::encodeImage(picture, &bytes, error)) return false;
        if (target.write(bytes.constData(), bytes.size())) return true;
        if (error) *error = target.errorString();
        return false;
    }
    // 24 bits a pixel, rows bottom up, each padded to 4 bytes: what Qt's BMP writer makes of any
    // picture without alpha of more than 8 bits a pixel.
    const int w = picture.width();
    const int h = picture.height();
    const qsizetype rowBytes = ((qsizetype(w) * 24 + 31) / 32) * 4;
    const qsizetype imageBytes = rowBytes * h;
    char header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, quint32(54 + imageBytes));
    put32(header + 10, 54);
    put32(header + 14, 40);
    put32(header + 18, quint32(w));
    put32(header + 22, quint32(h));
    put16(header + 26, 1);
    put16(header + 28, 24);
    put32(header + 34, quint32(imageBytes));
    put32(header + 38, quint32(picture.dotsPerMeterX()));
    put32(header + 42, quint32(picture.dotsPerMeterY()));
    if (!target.write(header, sizeof header)) {
        if (error) *error = target.errorString();
        return false;
    }
    const bool direct = picture.format() == QImage::Format_RGB32;
    const int bandRows = int(qBound(qsizetype(1), kBandBytes / qMax(qsizetype(1), rowBytes), qsizetype(h)));
    QByteArray out(rowBytes * bandRows, '\0');
    for (int bottom = h; bottom > 0;) {
        if (cancelled && cancelled()) return false;
        const int top = qMax(0, bottom - bandRows);
        // Other formats are converted a band at a time, never whole.
        const QImage band =
            direct ? QImage() : picture.copy(0, top, w, bottom - top).convertToFormat(QImage::Format_RGB32);
        char* b = out.data();
        for (int y = bottom - 1; y >= top; --y) {
            const auto* p = reinterpret_cast<const QRgb*>(direct ? picture.constScanLine(y)
                                                                 : band.constScanLine(y - top));
            char* row = b;
            for (int x = 0; x < w; ++x) {
                *b++ = char(qBlue(p[x]));
                *b++ = char(qGreen(p[x]));
                *b++ = char(qRed(p[x]));
            }
            std::memset(b, 0, size_t(rowBytes - (b - row)));
            b = row + rowBytes;
        }
        if (!target.write(out.constData(), b - out.constData())) {
            if (error) *error = target.errorString();
            return false;
        }
        bottom = top;
    }
    return true;
}

void PictureCache::add(int number, const QImage& picture) {
    if (number < 0 || number >= kHistorySize) return;
    Entry& entry = entries_[static_cast<size_t>(number)];
    entry = Entry{nextId_++, picture, true, false, false};
    newestNumber_ = number;
    newest_ = QImage();
    start(number, picture);
}

void PictureCache::start(int number, const QImage& picture) {
    Job job{nextToken_++,
            number,
            entries_[static_cast<size_t>(number)].id,
            picture,
            settings_.cacheFile(funImgLabel(number)),
            settings_.imageCacheFolder()};
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    wake_.notify_all();
}

void PictureCache::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        busy_ = true;
        std::optional<Job> job(std::move(jobs_.front()));
        jobs_.pop_front();
        lock.unlock();
        Result result = write(*job);
        job.reset(); // the captured picture goes as soon as it is written
        lock.lock();
        results_.push_back(std::move(result));
        busy_ = false;
        idle_.notify_all();
        QMetaObject::invokeMethod(
            this, [this] { apply(); }, Qt::QueuedConnection);
    }
}

PictureCache::Result PictureCache::write(const Job& job) {
    const quint64 token = job.token;
    auto cancelled = [this, token] { return token < cancelBelow_.load(); };
    Result result{false, job.number, job.id, false, QString(), QImage()};
    if (cancelled()) {
        result.cancelled = true;
        result.flat = flatten(job.picture);
        return result;
    }
    result.flat = flatten(job.picture);
    QString error;
    if (files_.makeFolder(job.folder, &error)) {
        std::unique_ptr<FileTarget> target = files_.open(job.file, FileWriter::Mode::Replace, &error);
        // A write dropped after its last band never puts its file in place.
        if (target && writeBmp(result.flat, *target, cancelled, &error) && !cancelled()) {
            if (target->commit())
                result.ok = true;
            else
                error = target->errorString();
        }
    }
    if (!result.ok) {
        result.cancelled = cancelled();
        result.error = error;
        // Never leave an older picture under this label.
        QFile::remove(job.file);
    }
    return result;
}

void PictureCache::apply(bool retrying) {
    std::deque<Result> results;
    {
        std::lock_guard lock(mutex_);
        results.swap(results_);
    }
    bool wrote = false;
    for (Result& r : results) {
        if (r.ok) {
            written_ << r.number;
            wrote = true;
        }
        Entry& entry = entries_[static_cast<size_t>(r.number)];
        if (entry.id != r.id) continue; // the number holds a later picture by now
        entry.pending = false;
        entry.cached = r.ok;
        entry.image = r.ok ? QImage() : r.flat;
        if (r.number == newestNumber_) newest_ = r.flat;
        if (!r.ok && !r.cancelled && !failing_) {
            failing_ = true;
            emit failed(
                QStringLiteral("图片无法写入缓存文件夹“%1”：%2\n图片暂存在内存中，可以照常显示和保存。")
                    .arg(QDir::toNativeSeparators(settings_.imageCacheFolder()), r.error));
        }
        emit written(r.number);
    }
    if (wrote) {
        failing_ = false;
        if (retrying) retry();
    }
}

// Pictures held in memory go to the cache once it takes files again, one after another; the
// first that still fails ends the try, so a full disk costs one attempt per capture.
void PictureCache::retry() {
    {
        std::lock_guard lock(mutex_);
        if (!jobs_.empty() || busy_) return;
    }
    for (int n = 0; n < kHistorySize; ++n) {
        Entry& entry = entries_[static_cast<size_t>(n)];
        if (entry.cached || entry.pending || entry.image.isNull()) continue;
        // Not pending: it can still be shown and saved from memory meanwhile.
        start(n, entry.image);
        return;
    }
}

void PictureCache::waitForWrites() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
        }
        apply();
        std::lock_guard lock(mutex_);
        if (jobs_.empty() && !busy_ && results_.empty()) return;
    }
}

void PictureCache::settle(bool cancel) {
    if (cancel) cancelBelow_ = nextToken_;
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }
    apply(false);
}

bool PictureCache::pending(int number) const {
    return number >= 0 && number < kHistorySize && entries_[static_cast<size_t>(number)].pending;
}

QImage PictureCache::picture(int number) const {
    if (number < 0 || number >= kHistorySize) return {};
    const Entry& entry = entries_[static_cast<size_t>(number)];
    if (!entry.image.isNull()) return entry.pending ? flatten(entry.image) : entry.image;
    if (number == newestNumber_ && !newest_.isNull()) return newest_;
    QImageReader reader(settings_.cacheFile(funImgLabel(number)));
    // Judge the size from the header before decoding: a few bytes can announce a picture whose
    // pixels would take gigabytes. Qt's reader has a limit of its own, but that one is a
    // process-wide setting anybody may raise.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPixels) return {};
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

ArchivedPicture PictureCache::source(int number) const {
    if (number >= 0 && number < kHistorySize) {
        const Entry& entry = entries_[static_cast<size_t>(number)];
        if (!entry.cached && !entry.image.isNull())
            return ArchivedPicture{number, QString(), picture(number)};
    }
    return ArchivedPicture{number, settings_.cacheFile(funImgLabel(number)), QImage()};
}

quint64 PictureCache::id(int number) const {
    return number >= 0 && number < kHistorySize ? entries_[static_cast<size_t>(number)].id : 0;
}

bool PictureCache::archived(int number) const {
    return number >= 0 && number < kHistorySize && entries_[static_cast<size_t>(number)].archived;
}

void PictureCache::setArchived(int number, quint64 id) {
    if (number < 0 || number >= kHistorySize) return;
    Entry& entry = entries_[static_cast<size_t>(number)];
    if (entry.id == id) entry.archived = true;
}

// The cached files move out of the cache's way (a rename, no copy), so the next picture can take
// number 00 while they are still being copied.
QList<ArchivedPicture> PictureCache::takeForArchive() {
    // Finished rather than dropped: the archive then copies files, as for every other picture.
    settle(false);
    QList<ArchivedPicture> due;
    for (int n = 0; n < kHistorySize; ++n) {
        const Entry& entry = entries_[static_cast<size_t>(n)];
        if (entry.id == 0 || entry.archived) continue;
        ArchivedPicture held{n, QString(), entry.image};
        if (entry.cached) {
            const QString name = ArchiveOutbox::heldName(settings_.imageCacheFolder(), n);
            if (::rename(QFile::encodeName(settings_.cacheFile(funImgLabel(n))).constData(),
                         QFile::encodeName(name).constData()) == 0) {
                held.file = name;
                written_.remove(n);
            } else {
                held.image = picture(n);
            }
        }
        if (held.file.isEmpty() && held.image.isNull()) continue; // its cache file is gone
        due << held;
    }
    clear();
    return due;
}

void PictureCache::clear() {
    settle(true);
    entries_.fill(Entry{});
    newestNumber_ = -1;
    newest_ = QImage();
}

void PictureCache::deleteWritten(const FileSys* fileSys) {
    if (!fileSys) return;
    settle(true);
    for (int number : std::as_const(written_))
        fileSys->DeleteFile(settings_.cacheFile(funImgLabel(number)));
    written_.clear();
}
