// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

// A file being written: bytes go to a temporary name in the target's folder, and only commit()
// puts them under the real name. Dropped uncommitted, it leaves nothing behind.
class FileTarget {
public:
    virtual ~FileTarget() = default;
    virtual bool write(const char* data, qint64 size) = 0;
    virtual bool commit() = 0;
    // After a commit that failed because the name was taken (Mode::New; another copy may have
    // taken it a moment earlier), the bytes are still held: commitAs puts them under another name
    // without writing them again.
    virtual bool nameTaken() const { return false; }
    virtual bool commitAs(const QString& path) {
        (void)path;
        return false;
    }
    // The system's reason for the last failure.
    virtual QString errorString() const = 0;
};

// The one way the program puts files on disk (archive pages, picture copies, cache files).
// Folders it creates are private (0700), files it writes 0600, whatever the umask. Tests
// substitute a writer whose devices fail on purpose.
class FileWriter {
public:
    enum class Mode {
        New,     // never replaces anything: fails when the name is taken
        Replace, // replaces whatever stands at the name (a link is replaced, never followed)
    };

    virtual ~FileWriter() = default;

    // Creates folder and its missing parents; true when it exists as a folder afterwards.
    virtual bool makeFolder(const QString& folder, QString* error);
    virtual std::unique_ptr<FileTarget> open(const QString& path, Mode mode, QString* error);

    // Whole-file helpers on top of open(): each either puts the complete file in place or leaves
    // no file under that name (and the reason in *error).
    bool writeFile(const QString& path, const QByteArray& bytes, Mode mode, QString* error);
    bool writeImage(const QString& path, const QImage& image, Mode mode, QString* error); // as BMP

    // The pieces of those helpers: a picture's BMP bytes, and a file's bytes written into target
    // (a picture's copy is open(), fill(), commit()).
    static bool encodeImage(const QImage& image, QByteArray* bytes, QString* error);
    static bool fill(FileTarget& target, const QString& from, QString* error);

    // The prefix of the temporary names, so a start can remove what a killed copy left. A
    // temporary is locked (flock) while its writer lives: an unlocked one is a leftover.
    static QString temporaryPrefix();
};
