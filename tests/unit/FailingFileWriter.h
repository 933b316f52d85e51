#pragma once

#include "shell/FileWriter.h"

#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

// A file writer whose devices fail on purpose, for the files and folders whose path contains a
// given part. Everything else, and everything until a test asks for a fault, goes to the real
// writer, so what does get written lands on disk as usual.
class FailingFileWriter : public FileWriter {
public:
    enum class Fault {
        None,
        Open,       // the file cannot be opened at all
        WriteAfter, // the device takes `bytes` bytes, then fails (disk full)
        Commit,     // every byte is taken, but the file cannot be put under its name
    };

    void failFiles(const QString& pathPart, Fault fault, qint64 bytes = 0) {
        filePart_ = pathPart;
        fault_ = fault;
        bytes_ = bytes;
    }
    void failFolders(const QString& pathPart) { folderPart_ = pathPart; }
    void heal() {
        fault_ = Fault::None;
        folderPart_.clear();
    }
    // How often a planted fault struck, so a test can tell its fault was reached.
    int struck() const { return struck_; }

    static QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

    bool makeFolder(const QString& folder, QString* error) override {
        if (folderPart_.isEmpty() || !folder.contains(folderPart_))
            return FileWriter::makeFolder(folder, error);
        ++struck_;
        if (error) *error = reason(EACCES);
        return false;
    }

    std::unique_ptr<FileTarget> open(const QString& path, Mode mode, QString* error) override {
        if (fault_ == Fault::None || !path.contains(filePart_)) return FileWriter::open(path, mode, error);
        if (fault_ == Fault::Open) {
            ++struck_;
            if (error) *error = reason(EACCES);
            return nullptr;
        }
        std::unique_ptr<FileTarget> real = FileWriter::open(path, mode, error);
        if (!real) return real;
        return std::make_unique<Target>(std::move(real), *this);
    }

private:
    // Wraps the real target: the bytes it does take really go to the temporary file, so a half
    // file exists until the caller drops the target.
    class Target : public FileTarget {
    public:
        Target(std::unique_ptr<FileTarget> real, FailingFileWriter& owner)
            : real_(std::move(real)), owner_(owner) {}

        bool write(const char* data, qint64 size) override {
            if (owner_.fault_ != Fault::WriteAfter) return real_->write(data, size);
            const qint64 room = std::max<qint64>(0, owner_.bytes_ - written_);
            const qint64 taken = std::min(room, size);
            if (taken > 0 && !real_->write(data, taken)) return false;
            written_ += taken;
            if (taken == size) return true;
            ++owner_.struck_;
            error_ = reason(ENOSPC);
            return false;
        }
        bool commit() override {
            if (owner_.fault_ != Fault::Commit) return real_->commit();
            ++owner_.struck_;
            error_ = reason(EIO);
            return false;
        }
        QString errorString() const override { return error_.isEmpty() ? real_->errorString() : error_; }

    private:
        std::unique_ptr<FileTarget> real_;
        FailingFileWriter& owner_;
        qint64 written_ = 0;
        QString error_;
    };

    QString filePart_;
    Fault fault_ = Fault::None;
    qint64 bytes_ = 0;
    QString folderPart_;
    int struck_ = 0;
};
