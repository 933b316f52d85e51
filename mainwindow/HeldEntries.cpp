// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/HeldEntries.h"

#include "desktop/MessageBox.h"
#include "history/ClipHistory.h"

#include <QDir>
#include <cstdio>

namespace HeldEntries {

namespace {
// "3 条文本和 2 张图片", leaving out a kind there is none of.
QString counted(int texts, int pictures) {
    // Kinds with a count of zero are left out: 3 texts and no pictures gives "3 条文本", and both
    // zero gives an empty string.
    QStringList parts;
    if (texts > 0) parts << QStringLiteral("%1 条文本").arg(texts);
    if (pictures > 0) parts << QStringLiteral("%1 张图片").arg(pictures);
    return parts.join(QStringLiteral("和"));
}
} // namespace

void archiveEarlier(ClipHistory& history, QWidget* parent) {
    const QPair<int, int> adopted = history.archiveEarlierHeld();
    // Nothing adopted means earlier runs left nothing held, so there is nothing to report.
    if (adopted.first + adopted.second == 0) return;
    const QPair<int, int> written = history.outbox().adoptedWritten();
    // What could not be written yet stays held; the failure box of the archive says so.
    if (written.first + written.second == 0) return;
    // The message counts only what was actually written, not all that was adopted.
    Shell::showMessage(
        QMessageBox::Information,
        QStringLiteral("上次退出时未能保存的%1已经保存。").arg(counted(written.first, written.second)),
        parent);
}

QString exitText(const ArchiveOutbox::Kept& kept) {
    QString text = QStringLiteral("系统错误!%1无法写入存放文件夹。").arg(counted(kept.texts, kept.pictures));
    if (!kept.errors.isEmpty()) text += QLatin1Char('\n') + ArchiveWriter::summary(kept.errors);
    // The kept counts include the lost ones: 5 texts of which 2 were lost leaves 3 still kept in a
    // file.
    const int keptTexts = kept.texts - kept.lostTexts;
    const int keptPictures = kept.pictures - kept.lostPictures;
    if (keptTexts + keptPictures > 0) {
        QStringList where;
        // The held file and every picture folder are listed together as where the kept entries
        // wait.
        if (!kept.heldFile.isEmpty()) where << QDir::toNativeSeparators(kept.heldFile);
        for (const QString& folder : kept.pictureFiles)
            where << QDir::toNativeSeparators(folder);
        text += QStringLiteral("\n退出后，%1保留在“%2”，下次启动时再写入。")
                    .arg(counted(keptTexts, keptPictures), where.join(QStringLiteral("”和“")));
    }
    if (kept.lostTexts + kept.lostPictures > 0)
        text += QStringLiteral("\n%1连保留文件也无法写入（%2），退出后将丢失。")
                    .arg(counted(kept.lostTexts, kept.lostPictures), kept.lostReason);
    return text;
}

int finish(ClipHistory& history, bool canAsk, QWidget* parent) {
    ArchiveOutbox& outbox = history.outbox();
    history.finishArchives();
    int lost = 0;
    // Each pass keeps what is still held; the loop ends when nothing is held, when nobody can be
    // asked, or on 退出 (any answer but 0), while 重试 runs the archives again.
    for (;;) {
        const ArchiveOutbox::Kept kept = outbox.keep();
        // Set on every pass, so the count returned is that of the last keep().
        lost = kept.lostTexts + kept.lostPictures;
        if (kept.texts + kept.pictures == 0) break;
        const QString text = exitText(kept);
        if (!canAsk) {
            // Nobody to ask at a logout: standard error is the only place left to say it.
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
            break;
        }
        const int answer = Shell::askMessage(QMessageBox::Critical, text,
                                             {QStringLiteral("重试"), QStringLiteral("退出")}, parent);
        if (answer != 0) break;
        history.finishArchives();
    }
    // Reached on every way out of the loop.
    outbox.release();
    return lost;
}

QString trayTip(int texts, int pictures) {
    const QString base = QStringLiteral("Zepa超级剪贴板");
    // With nothing waiting the tip is the plain name; otherwise a second line gives the counts, as
    // in "2 张图片等待写入".
    if (texts + pictures == 0) return base;
    return base + QStringLiteral("\n%1等待写入").arg(counted(texts, pictures));
}

} // namespace HeldEntries
