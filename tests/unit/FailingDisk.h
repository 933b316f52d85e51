#pragma once

#include "shell/FileWriter.h"

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>
#include <atomic>
#include <cstring>
#include <functional>

// A disk that fails on purpose, for the paths under `folder` (all paths when empty). Unlike a
// per-file fault, `room` is one budget of bytes for every file on the disk, shared by threads: a
// disk that is full after that many more bytes (ENOSPC). Also: a commit that fails (EIO), folders
// that cannot be made, a hook just before a file is put in place (where another copy of the
// program may take its name), and a gate that holds every write while closed (a slow disk).
class FailingDisk : public FileWriter {
public:
    QString folder;
    std::atomic<qint64> room{-1}; // -1: no limit
    std::atomic_bool failCommit{false};
    std::atomic_bool failFolders{false};
    std::function<void(const QString& path)> beforeCommit;
    std::atomic_int commits{0};

    void closeGate() {
        QMutexLocker lock(&gateMutex_);
        gateOpen_ = false;
    }
    void openGate() {
        QMutexLocker lock(&gateMutex_);
        gateOpen_ = true;
        gateChanged_.wakeAll();
    }
    // Whether a write is waiting at the closed gate.
    bool held() const { return waiting_.load() > 0; }

    bool makeFolder(const QString& path, QString* error) override {
        if (applies(path) && failFolders) {
            if (error) *error = reason(EACCES);
            return false;
        }
        return FileWriter::makeFolder(path, error);
    }

    std::unique_ptr<FileTarget> open(const QString& path, Mode mode, QString* error) override {
        std::unique_ptr<FileTarget> real = FileWriter::open(path, mode, error);
        if (!real || !applies(path)) return real;
        return std::make_unique<Target>(*this, std::move(real), path);
    }

    static QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

private:
    class Target : public FileTarget {
    public:
        Target(FailingDisk& owner, std::unique_ptr<FileTarget> real, QString path)
            : owner_(owner), real_(std::move(real)), path_(std::move(path)) {}
        bool write(const char* data, qint64 size) override {
            owner_.pass();
            for (;;) {
                qint64 room = owner_.room.load();
                if (room < 0) return real_->write(data, size) || fail(real_->errorString());
                const qint64 n = std::min(room, size);
                if (!owner_.room.compare_exchange_weak(room, room - n)) continue;
                // A full disk takes what still fits, then refuses the rest.
                if (n > 0 && !real_->write(data, n)) return fail(real_->errorString());
                return n == size || fail(reason(ENOSPC));
            }
        }
        bool commit() override {
            // A copy: the hook may clear itself.
            if (const auto hook = owner_.beforeCommit) hook(path_);
            if (owner_.failCommit) return fail(reason(EIO));
            ++owner_.commits;
            return real_->commit() || fail(real_->errorString());
        }
        bool nameTaken() const override { return real_->nameTaken(); }
        bool commitAs(const QString& path) override {
            path_ = path;
            return real_->commitAs(path) || fail(real_->errorString());
        }
        QString errorString() const override { return error_; }

    private:
        bool fail(const QString& error) {
            error_ = error;
            return false;
        }
        FailingDisk& owner_;
        std::unique_ptr<FileTarget> real_;
        QString path_;
        QString error_;
    };

    bool applies(const QString& path) const { return folder.isEmpty() || path.startsWith(folder); }
    void pass() {
        QMutexLocker lock(&gateMutex_);
        ++waiting_;
        while (!gateOpen_)
            gateChanged_.wait(&gateMutex_);
        --waiting_;
    }

    QMutex gateMutex_;
    QWaitCondition gateChanged_;
    bool gateOpen_ = true;
    std::atomic_int waiting_{0};
};
