// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/ArchiveWriter.h"

#include "files/Clock.h"
#include "files/FileWriter.h"
#include "history/ArchivePage.h"
#include "settings/RunningSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

using namespace Module1;

namespace {
// How often a file moves on to the next name before the run gives up on it: only a folder that
// other writers fill as fast as we look would take that many.
constexpr int kNameTries = 1000;
} // namespace

// Creates a missing folder; an empty setting never means the filesystem root.
bool ArchiveWriter::prepareFolder(const QString& folder, QString* error) {
    if (folder.isEmpty()) {
        *error = QStringLiteral("未设置存放文件夹");
        return false;
    }
    QString reason;
    if (files_.makeFolder(folder, &reason)) return true;
    *error = QStringLiteral("无法创建文件夹“%1”").arg(QDir::toNativeSeparators(folder));
    if (!reason.isEmpty()) *error += QStringLiteral("（%1）").arg(reason);
    return false;
}

bool ArchiveWriter::writeNew(const QString& folder, const QString& base, const QString& ext,
                             const std::function<bool(FileTarget&, QString*)>& fill, QString* path,
                             QString* error) {
    int n = 1;
    *path = funFreeName(folder, base, ext, &n);
    std::unique_ptr<FileTarget> target = files_.open(*path, FileWriter::Mode::New, error);
    if (!target) return false;
    if (!fill(*target, error)) return false;
    bool placed = target->commit();
    for (int tries = 0; !placed && target->nameTaken() && tries < kNameTries; ++tries) {
        ++n;
        *path = funFreeName(folder, base, ext, &n);
        placed = target->commitAs(*path);
    }
    if (!placed) *error = target->errorString();
    return placed;
}

QString ArchiveWriter::funSaveTxt(const TextSlots& texts, const QList<int>& order, const QString& folder) {
    const QString dir = resolveFolder(folder);
    QString error;
    if (!prepareFolder(dir, &error)) return QStringLiteral("文本数据无法保存：%1。").arg(error);
    QString path;
    const auto fill = [&](FileTarget& target, QString* reason) {
        const bool whole = ArchivePage::write(texts, order, [&target](const QByteArray& piece) {
            return target.write(piece.constData(), piece.size());
        });
        if (!whole) *reason = target.errorString();
        return whole;
    };
    if (writeNew(dir, funTimeStamp(), QStringLiteral(".htm"), fill, &path, &error)) return {};
    return QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), error);
}

QStringList ArchiveWriter::savePictures(const QList<ArchivedPicture>& pictures, const QString& folder,
                                        QList<int>* done, const std::atomic_bool* stop) {
    if (pictures.isEmpty()) return {};
    const QString dir = resolveFolder(folder);
    QString error;
    // A folder that cannot be used fails every copy alike: one message, not one per picture.
    if (!prepareFolder(dir, &error))
        return {QStringLiteral("%1 张图片无法保存：%2。").arg(pictures.size()).arg(error)};
    QStringList failures;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        if (stop && stop->load()) break;
        const ArchivedPicture& picture = pictures[i];
        QByteArray encoded;
        if (picture.file.isEmpty() && !files_.encodeImage(picture.image, &encoded, &error)) {
            failures << QStringLiteral("无法保存图片“%1”：%2").arg(funImgLabel(picture.number), error);
            continue;
        }
        const auto fill = [&](FileTarget& target, QString* reason) {
            if (picture.file.isEmpty()) {
                if (target.write(encoded.constData(), encoded.size())) return true;
                *reason = target.errorString();
                return false;
            }
            return files_.fill(target, picture.file, reason);
        };
        QString path;
        if (writeNew(dir, funTimeStamp() + QString::number(picture.number), QStringLiteral(".bmp"), fill,
                     &path, &error)) {
            if (done) *done << static_cast<int>(i);
            continue;
        }
        const QString source = picture.file.isEmpty() ? funImgLabel(picture.number) : picture.file;
        failures << QStringLiteral("无法把图片“%1”复制为“%2”：%3")
                        .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(path), error);
    }
    return failures;
}

QString ArchiveWriter::summary(const QStringList& errors) {
    if (errors.size() <= 1) return errors.value(0);
    return QStringLiteral("%1 项未能保存。%2").arg(errors.size()).arg(errors.first());
}

namespace Module1 {

QList<int> funRange(int first, int last) {
    QList<int> order;
    for (int i = first; i <= last; ++i)
        order << i;
    return order;
}

QList<int> funHistoryOrder(qint16 count, bool wrapped) {
    if (!wrapped) return funRange(0, count - 1);
    return funRange(count, kHistorySize - 1) + funRange(0, count - 1);
}

QString funTimeStamp() {
    return Shell::now().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString funFreeName(const QString& folder, const QString& base, const QString& ext) {
    int n = 1;
    return funFreeName(folder, base, ext, &n);
}

QString funFreeName(const QString& folder, const QString& base, const QString& ext, int* n) {
    for (;; ++*n) {
        const QString name = *n <= 1 ? folder + QLatin1Char('/') + base + ext
                                     : folder + QLatin1Char('/') + base + QStringLiteral("-%1").arg(*n) + ext;
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink()) return name;
    }
}

} // namespace Module1
