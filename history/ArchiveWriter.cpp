#include "history/ArchiveWriter.h"

#include "history/ArchivePage.h"
#include "history/ClipHistory.h"
#include "settings/RunningSettings.h"
#include "shell/MessageBox.h"
#include "shell/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace Module1 {

namespace {
// Creates a missing folder; an empty setting never means the filesystem root.
bool prepareFolder(const QString& folder, QString* error) {
    if (folder.isEmpty()) {
        *error = QStringLiteral("未设置存放文件夹");
        return false;
    }
    if (QFileInfo(folder).isDir()) return true;
    if (QDir().mkpath(folder)) return true;
    *error = QStringLiteral("无法创建文件夹“%1”").arg(QDir::toNativeSeparators(folder));
    return false;
}
} // namespace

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
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = folder + QLatin1Char('/') + base + QStringLiteral("-%1").arg(n) + ext;
    return name;
}

void funShowErr(const QString& description) {
    Shell::showMessage(QMessageBox::Critical, QStringLiteral("系统错误!") + description);
}

bool funSaveTxt(qint16 first, qint16 last, const QString& folder) {
    return funSaveTxtSlots(funRange(first, last), folder);
}

bool funSaveTxtSlots(const QList<int>& order, const QString& folder) {
    const QString dir = resolveFolder(folder);
    QString error;
    if (!prepareFolder(dir, &error)) {
        funShowErr(QStringLiteral("文本数据无法保存：%1。").arg(error));
        return false;
    }
    const QString path = funFreeName(dir, funTimeStamp(), QStringLiteral(".htm"));
    // Written to a temporary name and renamed when whole: a full disk leaves no broken page.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        const QByteArray page = ArchivePage::build(txtData, order);
        if (file.write(page) == page.size() && file.commit()) return true;
    }
    error = file.errorString();
    file.cancelWriting();
    funShowErr(QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), error));
    return false;
}

bool funSaveImg(qint16 first, qint16 last, const QString& folder) {
    return funSaveImgNumbers(funRange(first, last), folder);
}

bool funSaveImgNumbers(const QList<int>& order, const QString& folder) {
    if (order.isEmpty()) return true;
    const QString dir = resolveFolder(folder);
    QString error;
    // A folder that cannot be used fails every copy alike: one message, not one per picture.
    if (!prepareFolder(dir, &error)) {
        funShowErr(QStringLiteral("%1 张图片无法保存：%2。").arg(order.size()).arg(error));
        return false;
    }
    bool all = true;
    for (int number : order) {
        const QString source = funCacheFile(funImgLabel(number));
        const QString target =
            funFreeName(dir, funTimeStamp() + QString::number(number), QStringLiteral(".bmp"));
        if (Shell::copyFileNew(source, target, &error)) continue;
        all = false;
        funShowErr(QStringLiteral("无法把图片“%1”复制为“%2”：%3")
                       .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target), error));
    }
    return all;
}

} // namespace Module1
