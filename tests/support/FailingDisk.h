// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileWriter.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QWaitCondition>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

// A disk that fails on purpose. Each fault strikes the files or folders whose path contains a
// given part; everything else, and everything until a test plants a fault, goes to the real
// writer, so what does get written lands on disk as usual. Archives are written off the UI
// thread, so faults may be planted and healed while a write is under way.
class FailingDisk : public FileWriter {
public:
    enum class Fault {
        None,
        Open,       // the file cannot be opened at all
        WriteAfter, // each file takes `bytes` bytes, then fails (disk full)
        Commit,     // every byte is taken, but the file cannot be put under its name
    };

    // One fault for every file whose path contains pathPart, each file on its own.
    void failFiles(const QString& pathPart, Fault fault, qint64 bytes = 0) {
        QMutexLocker lock(&mutex_);
        filePart_ = pathPart;
        fault_ = fault;
        bytes_ = bytes;
    }
    // Folders whose path contains pathPart cannot be made.
    void failFolders(const QString& pathPart) {
        QMutexLocker lock(&mutex_);
        folderPart_ = pathPart;
    }
    // Unlike a per-file fault, one budget for all the files whose path contains pathPart, shared
    // by every thread: the disk is full after that many more bytes. A full disk takes what still
    // fits, then refuses the rest.
    void leaveRoom(const QString& pathPart, qint64 bytes) {
        QMutexLocker lock(&mutex_);
        roomPart_ = pathPart;
        room_ = bytes;
    }
    // A slow disk: while the gate is closed, every write to a file whose path contains pathPart
    // waits.
    void closeGate(const QString& pathPart) {
        QMutexLocker lock(&mutex_);
        gatePart_ = pathPart;
    }
    void openGate() {
        QMutexLocker lock(&mutex_);
        gatePart_.reset();
        gateChanged_.wakeAll();
    }
    // Whether a write is waiting at the closed gate.
    bool held() const {
        QMutexLocker lock(&mutex_);
        return waiting_ > 0;
    }
    // Called with a file's name just before it is put in place (where another copy of the program
    // may take the name). The hook may replace or clear itself.
    void beforeCommit(std::function<void(const QString& path)> hook) {
        QMutexLocker lock(&mutex_);
        beforeCommit_ = std::move(hook);
    }
    // A sound disk again: no fault, no hook, the gate open.
    void heal() {
        {
            QMutexLocker lock(&mutex_);
            fault_ = Fault::None;
            folderPart_.reset();
            room_ = -1;
            beforeCommit_ = {};
        }
        openGate();
    }
    // How often a planted fault struck, so a test can tell its fault was reached.
    int struck() const {
        QMutexLocker lock(&mutex_);
        return struck_;
    }

    static QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

    bool makeFolder(const QString& folder, QString* error) override {
        if (!strikesFolder(folder)) return FileWriter::makeFolder(folder, error);
        if (error) *error = reason(EACCES);
        return false;
    }

    std::unique_ptr<FileTarget> open(const QString& path, Mode mode, QString* error) override {
        if (strikes(Fault::Open, path)) {
            if (error) *error = reason(EACCES);
            return nullptr;
        }
        std::unique_ptr<FileTarget> real = FileWriter::open(path, mode, error);
        if (!real) return real;
        return std::make_unique<Target>(*this, std::move(real), path);
    }

private:
    // Wraps the real target: the bytes it does take really go to the temporary file, so a half
    // file exists until the caller drops the target.
    class Target : public FileTarget {
    public:
        Target(FailingDisk& owner, std::unique_ptr<FileTarget> real, QString path)
            : owner_(owner), real_(std::move(real)), path_(std::move(path)) {}

        bool write(const char* data, qint64 size) override {
            const qint64 taken = owner_.take(path_, written_, size);
            if (taken > 0 && !real_->write(data, taken)) return fail(real_->errorString());
            written_ += taken;
            return taken == size || fail(reason(ENOSPC));
        }
        bool commit() override {
            if (const auto hook = owner_.hook()) hook(path_);
            if (owner_.strikes(Fault::Commit, path_)) return fail(reason(EIO));
            return real_->commit() || fail(real_->errorString());
        }
        bool nameTaken() const override { return real_->nameTaken(); }
        bool commitAs(const QString& path) override {
            path_ = path;
            return real_->commitAs(path) || fail(real_->errorString());
        }
        QString errorString() const override { return error_.isEmpty() ? real_->errorString() : error_; }

    private:
        bool fail(const QString& error) {
            error_ = error;
            return false;
        }
        FailingDisk& owner_;
        std::unique_ptr<FileTarget> real_;
        QString path_;
        qint64 written_ = 0;
        QString error_;
    };

    // Whether fault strikes the file at path now (and counts it).
    bool strikes(Fault fault, const QString& path) {
        QMutexLocker lock(&mutex_);
        if (fault_ != fault || !path.contains(filePart_)) return false;
        ++struck_;
        return true;
    }
    bool strikesFolder(const QString& folder) {
        QMutexLocker lock(&mutex_);
        if (!folderPart_ || !folder.contains(*folderPart_)) return false;
        ++struck_;
        return true;
    }
    // How many of size more bytes the file at path takes, once the gate lets it pass; the shared
    // room shrinks by as many.
    qint64 take(const QString& path, qint64 written, qint64 size) {
        QMutexLocker lock(&mutex_);
        while (gatePart_ && path.contains(*gatePart_)) {
            ++waiting_;
            gateChanged_.wait(&mutex_);
            --waiting_;
        }
        qint64 taken = size;
        if (fault_ == Fault::WriteAfter && path.contains(filePart_))
            taken = std::clamp<qint64>(bytes_ - written, 0, taken);
        if (room_ >= 0 && path.contains(roomPart_)) {
            taken = std::min(taken, room_);
            room_ -= taken;
        }
        if (taken < size) ++struck_;
        return taken;
    }
    std::function<void(const QString&)> hook() const {
        QMutexLocker lock(&mutex_);
        return beforeCommit_;
    }

    mutable QMutex mutex_;
    QWaitCondition gateChanged_;
    QString filePart_;
    Fault fault_ = Fault::None;
    qint64 bytes_ = 0;
    std::optional<QString> folderPart_;
    QString roomPart_;
    qint64 room_ = -1;                // -1: no limit
    std::optional<QString> gatePart_; // closed while set
    int waiting_ = 0;
    std::function<void(const QString&)> beforeCommit_;
    int struck_ = 0;
};
