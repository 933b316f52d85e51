#include "history/ArchiveWriter.h"

#include "history/ArchivePage.h"
#include "settings/RunningSettings.h"
#include "shell/FileWriter.h"
#include "shell/Platform.h"

#include <QDir>
#include <QFileInfo>

using namespace Module1;

// Creates a missing folder; an empty setting never means the filesystem root.
bool ArchiveWriter::prepareFolder(const QString& folder, QString* error) {
    if (folder.isEmpty()) {
        *error = QStringLiteral("未设置存放文件夹");
        return false;
    }
    if (files_.makeFolder(folder, nullptr)) return true;
    *error = QStringLiteral("无法创建文件夹“%1”").arg(QDir::toNativeSeparators(folder));
    return false;
}

QString ArchiveWriter::funSaveTxt(const TextSlots& texts, const QList<int>& order, const QString& folder) {
    const QString dir = resolveFolder(folder);
    QString error;
    if (!prepareFolder(dir, &error)) return QStringLiteral("文本数据无法保存：%1。").arg(error);
    const QString path = funFreeName(dir, funTimeStamp(), QStringLiteral(".htm"));
    if (files_.writeFile(path, ArchivePage::build(texts, order), FileWriter::Mode::New, &error)) return {};
    return QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), error);
}

QStringList ArchiveWriter::funSaveImg(const QList<int>& numbers, const QString& folder) {
    if (numbers.isEmpty()) return {};
    const QString dir = resolveFolder(folder);
    QString error;
    // A folder that cannot be used fails every copy alike: one message, not one per picture.
    if (!prepareFolder(dir, &error))
        return {QStringLiteral("%1 张图片无法保存：%2。").arg(numbers.size()).arg(error)};
    QStringList failures;
    for (int number : numbers) {
        const QString source = funCacheFile(funImgLabel(number));
        const QString target =
            funFreeName(dir, funTimeStamp() + QString::number(number), QStringLiteral(".bmp"));
        if (files_.copyFile(source, target, FileWriter::Mode::New, &error)) continue;
        failures << QStringLiteral("无法把图片“%1”复制为“%2”：%3")
                        .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target), error);
    }
    return failures;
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
    QString name = folder + QLatin1Char('/') + base + ext;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = folder + QLatin1Char('/') + base + QStringLiteral("-%1").arg(n) + ext;
    return name;
}

} // namespace Module1
