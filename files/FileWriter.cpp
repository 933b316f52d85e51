// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileWriter.h"

#include "files/PrivateFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Files::systemReason;

// renameat2(RENAME_NOREPLACE) where the file system has it; a hard link otherwise, which fails
// the same way when the name is taken.
bool moveNoReplace(const QByteArray& from, const QByteArray& to, int* err) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) {
        *err = errno;
        return false;
    }
#endif
    if (::link(from.constData(), to.constData()) != 0) {
        *err = errno;
        return false;
    }
    ::unlink(from.constData());
    return true;
}

class TemporaryFileTarget : public FileTarget {
public:
    TemporaryFileTarget(int fd, QByteArray temp, QByteArray final, FileWriter::Mode mode)
        : fd_(fd), temp_(std::move(temp)), final_(std::move(final)), mode_(mode) {}
    ~TemporaryFileTarget() override {
        if (!committed_) ::unlink(temp_.constData());
        if (fd_ >= 0) ::close(fd_);
    }

    bool write(const char* data, qint64 size) override {
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, static_cast<size_t>(size));
            if (n < 0) {
                if (errno == EINTR) continue;
                return fail(errno);
            }
            data += n;
            size -= n;
        }
        return true;
    }

    bool commit() override {
        if (fd_ < 0) return false;
        // The data is on disk before the name points at it: a crash never shows a short file.
        if (::fsync(fd_) != 0 && errno != EINVAL) return fail(errno);
        return place();
    }

    bool nameTaken() const override { return taken_; }

    bool commitAs(const QString& path) override {
        if (fd_ < 0 || !taken_) return false;
        final_ = QFile::encodeName(QFileInfo(path).absoluteFilePath());
        return place();
    }

    QString errorString() const override { return error_; }

private:
    // The temporary is moved while it is still open, and so still locked: a start that clears
    // leftovers never takes a file that is being committed.
    bool place() {
        taken_ = false;
        int err = 0;
        if (mode_ == FileWriter::Mode::Replace) {
            if (::rename(temp_.constData(), final_.constData()) != 0) return fail(errno);
        } else if (!moveNoReplace(temp_, final_, &err)) {
            taken_ = err == EEXIST;
            return fail(err);
        }
        committed_ = true;
        const int closed = ::close(fd_);
        fd_ = -1;
        // The name already holds the whole file; a failing close cannot shorten it.
        (void)closed;
        return true;
    }

    bool fail(int err) {
        error_ = systemReason(err);
        return false;
    }

    int fd_;
    QByteArray temp_;
    QByteArray final_;
    FileWriter::Mode mode_;
    bool committed_ = false;
    bool taken_ = false;
    QString error_;
};

} // namespace

QString FileWriter::temporaryPrefix() {
    return QStringLiteral(".zepaclip-");
}

bool FileWriter::makeFolder(const QString& folder, QString* error) {
    return Files::makePrivateFolder(folder, error);
}

std::unique_ptr<FileTarget> FileWriter::open(const QString& path, Mode mode, QString* error) {
    const QFileInfo info(path);
    const QByteArray final = QFile::encodeName(info.absoluteFilePath());
    QByteArray temp;
    // mkstemp opens with O_EXCL and mode 0600: a link planted at the temporary name is never used.
    // The lock marks the file as alive; should a start clearing leftovers have taken it between
    // creation and lock, the name no longer leads to it and another one is made.
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        temp = QFile::encodeName(info.absolutePath() + QLatin1Char('/') + temporaryPrefix()) + "XXXXXX";
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) {
            if (error) *error = systemReason(errno);
            return nullptr;
        }
        struct stat opened {};
        struct stat named {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &opened) != 0 ||
            ::lstat(temp.constData(), &named) != 0 || opened.st_ino != named.st_ino ||
            opened.st_dev != named.st_dev) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        if (error) *error = systemReason(EAGAIN);
        return nullptr;
    }
    ::fchmod(fd, 0600);
    return std::make_unique<TemporaryFileTarget>(fd, temp, final, mode);
}

bool FileWriter::writeFile(const QString& path, const QByteArray& bytes, Mode mode, QString* error) {
    QString reason;
    std::unique_ptr<FileTarget> target = open(path, mode, &reason);
    if (target && target->write(bytes.constData(), bytes.size()) && target->commit()) return true;
    if (target) reason = target->errorString();
    if (error) *error = reason;
    return false;
}

bool FileWriter::encodeImage(const QImage& image, QByteArray* bytes, QString* error) {
    bytes->clear();
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter encoder(&buffer, "bmp");
    if (encoder.write(image)) return true;
    if (error) *error = encoder.errorString();
    return false;
}

bool FileWriter::fill(FileTarget& target, const QString& from, QString* error) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error) *error = source.errorString();
        return false;
    }
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = source.read(chunk.data(), chunk.size());
        if (n < 0) {
            if (error) *error = source.errorString();
            return false;
        }
        if (n == 0) return true;
        if (!target.write(chunk.constData(), n)) {
            if (error) *error = target.errorString();
            return false;
        }
    }
}

bool FileWriter::writeImage(const QString& path, const QImage& image, Mode mode, QString* error) {
    QByteArray bytes;
    return encodeImage(image, &bytes, error) && writeFile(path, bytes, mode, error);
}
