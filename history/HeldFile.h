// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/ArchiveWriter.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

// Entries that could not be archived yet, kept on disk so that neither an exit nor a crash loses
// them. One file per run, appended to only: records with their length and a checksum. A record
// that a kill cut short is no record, and is cut away before anything is appended after it. A
// written entry gets a "done" record; a file whose records are all done is removed.
//
// The copy that writes or adopts a file holds it locked (flock) for as long as it lives, so a copy
// sharing the folder never takes over a file that is still in use.
class HeldFile {
public:
    enum class Type : quint8 { Texts = 1, Picture = 2, Done = 3 };

    // A record that is not done yet, as found when a file is adopted.
    struct Pending {
        Type type = Type::Texts;
        quint64 id = 0;
        qint64 offset = 0;
        int count = 0;   // texts: how many; pictures: 1
        int number = -1; // pictures: the number that names the copy
    };

    ~HeldFile();

    // A new file of this run in folder; null with the reason in *error when it cannot be made.
    static std::unique_ptr<HeldFile> create(const QString& folder, QString* error);
    // A file an earlier run left; null when another copy holds it or it is gone. A torn tail is cut.
    static std::unique_ptr<HeldFile> adopt(const QString& path);
    // The held files in these folders (missing folders are skipped).
    static QStringList find(const QStringList& folders);
    // Where held files go: the application folder when it takes files, else the user's state
    // folder ($XDG_STATE_HOME/zepaclip, ~/.local/state/zepaclip).
    static QStringList folders(const QString& appFolder);

    // Appends a page's texts (in this order) / a picture's BMP bytes under id. On success the
    // record's offset goes to *offset; on failure nothing of it stays in the file.
    bool appendTexts(quint64 id, const TextSlots& texts, const QList<int>& order, qint64* offset,
                     QString* error);
    bool appendPicture(quint64 id, int number, const QByteArray& bmp, qint64* offset, QString* error);
    // The record of id is written: once no record is left, the file goes.
    bool done(quint64 id, QString* error);

    // Reads a record back: the texts as slots 0..n-1 of a page, or a picture's bytes.
    bool readTexts(qint64 offset, TextSlots* texts, QList<int>* order) const;
    bool readPicture(qint64 offset, QByteArray* bmp) const;

    // Removes a file that holds no record (one made for a record that did not fit).
    void discard() {
        if (live_.isEmpty()) remove();
    }

    const QList<Pending>& pending() const { return pending_; }
    int liveRecords() const { return static_cast<int>(live_.size()); }
    bool removed() const { return fd_ < 0; }
    const QString& path() const { return path_; }

private:
    HeldFile(int fd, QString path, qint64 end) : fd_(fd), path_(std::move(path)), end_(end) {}
    bool append(Type type, quint64 id, const QList<QByteArrayView>& parts, qint64* offset, QString* error);
    bool readRecord(qint64 offset, Type* type, quint64* id, QByteArray* payload, qint64* next) const;
    void scan();
    void remove();

    int fd_ = -1;
    QString path_;
    qint64 end_ = 0; // where the next record goes: the end of the last whole one
    QSet<quint64> live_;
    QList<Pending> pending_;
};
