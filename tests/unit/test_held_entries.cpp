// SPDX-License-Identifier: GPL-3.0-or-later
// Entries held for a full disk outlast the program: the held file keeps texts exactly and survives
// a kill mid-write, the exit box offers 重试 and 退出, the next start archives what earlier runs
// held, held memory stays bounded, and the user is reminded and sees the count in the tray.
#include "CaptureFixture.h"
#include "TestSettings.h"
#include "seams/Seams.h"

#include "files/TemporaryFiles.h"
#include "history/HeldFile.h"
#include "mainwindow/HeldEntries.h"
#include "settings/AppFolders.h"

#include <QMap>
#include <sys/stat.h>
#include <unistd.h>

using namespace Module1;
using namespace Running;

namespace {
QString t(const char* s) {
    return QString::fromUtf8(s);
}
const QString kNoSpace = FailingDisk::reason(ENOSPC);

// Texts with every kind of character a page or a line reader might trip over.
TextSlots awkwardTexts() {
    TextSlots texts;
    texts[0] = QStringLiteral("alpha\r\nbeta\rgamma\ndelta");
    texts[1] = QString(QChar(0)) + QStringLiteral("nul") + QChar(0);
    texts[2] = QString(QChar(0xD800)) + QStringLiteral("lone surrogate") + QChar(0xDC00) + QChar(0xFDD0);
    texts[3] = QString();
    texts[4] = QString(QChar(0x2028)) + QChar(0x2029) + t("中文");
    return texts;
}
} // namespace

class HeldFileFormat : public ::testing::Test {
protected:
    QString folder() const { return tmp.path(); }
    QTemporaryDir tmp;
};

TEST_F(HeldFileFormat, TextsComeBackExactlyAndATornTailIsCutAwayBeforeTheNextRecord) {
    const TextSlots texts = awkwardTexts();
    const QList<int> order{4, 0, 1, 2, 3};
    QString path;
    qint64 secondAt = 0;
    {
        QString error;
        std::unique_ptr<HeldFile> file = HeldFile::create(folder(), &error);
        ASSERT_TRUE(file) << qPrintable(error);
        path = file->path();
        ASSERT_TRUE(file->appendTexts(7, texts, order, nullptr, &error)) << qPrintable(error);
        ASSERT_TRUE(file->appendTexts(8, texts, {0}, &secondAt, &error));
    }
    const qint64 whole = QFileInfo(path).size();
    // A kill may stop the second record anywhere: in its head, its texts or its checksum.
    for (const qint64 cut : {secondAt + 3, secondAt + 30, whole - 2}) {
        SCOPED_TRACE(cut);
        QFile copy(path + QStringLiteral(".cut"));
        QFile::remove(copy.fileName());
        ASSERT_TRUE(QFile::copy(path, copy.fileName()));
        ASSERT_EQ(::truncate(QFile::encodeName(copy.fileName()).constData(), cut), 0);
        std::unique_ptr<HeldFile> adopted = HeldFile::adopt(copy.fileName());
        ASSERT_TRUE(adopted);
        ASSERT_EQ(adopted->pending().size(), 1);
        EXPECT_EQ(adopted->pending()[0].id, 7u);
        EXPECT_EQ(adopted->pending()[0].count, 5);
        TextSlots back;
        QList<int> backOrder;
        ASSERT_TRUE(adopted->readTexts(adopted->pending()[0].offset, &back, &backOrder));
        ASSERT_EQ(backOrder, (QList<int>{0, 1, 2, 3, 4}));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(back[i], texts[order[i]]) << i;
        // What is appended after the cut is read back as well.
        qint64 at = 0;
        ASSERT_TRUE(adopted->appendTexts(9, texts, {2}, &at, nullptr));
        ASSERT_TRUE(adopted->readTexts(at, &back, &backOrder));
        EXPECT_EQ(back[0], texts[2]);
        adopted.reset();
        adopted = HeldFile::adopt(copy.fileName());
        ASSERT_TRUE(adopted);
        EXPECT_EQ(adopted->pending().size(), 2);
    }
}

TEST_F(HeldFileFormat, AFileInUseIsNotTakenOverAndOneWithEverythingDoneIsRemoved) {
    QString error;
    std::unique_ptr<HeldFile> live = HeldFile::create(folder(), &error);
    ASSERT_TRUE(live);
    ASSERT_TRUE(live->appendTexts(1, awkwardTexts(), {0}, nullptr, &error));
    ASSERT_TRUE(live->appendPicture(2, 42, QByteArrayLiteral("BMbytes"), nullptr, &error));
    const QString path = live->path();
    EXPECT_EQ(HeldFile::find({folder()}), QStringList{path});
    // Another copy sharing the folder leaves a file alone while its writer lives.
    EXPECT_FALSE(HeldFile::adopt(path));
    live.reset();

    std::unique_ptr<HeldFile> adopted = HeldFile::adopt(path);
    ASSERT_TRUE(adopted);
    ASSERT_EQ(adopted->pending().size(), 2);
    EXPECT_EQ(adopted->pending()[1].number, 42);
    QByteArray bmp;
    ASSERT_TRUE(adopted->readPicture(adopted->pending()[1].offset, &bmp));
    EXPECT_EQ(bmp, QByteArrayLiteral("BMbytes"));
    EXPECT_FALSE(HeldFile::adopt(path)) << "held by the copy that adopted it";
    ASSERT_TRUE(adopted->done(1, &error));
    EXPECT_TRUE(QFileInfo::exists(path));
    ASSERT_TRUE(adopted->done(2, &error));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(HeldFile::find({folder()}).isEmpty());
}

// A full history held for a full archive disk, as a run leaves it at exit.
class HeldAtExit : public CaptureFixture {
protected:
    void SetUp() override {
        CaptureFixture::SetUp();
        // The state folder stays inside the test, should anything fall back to it.
        qputenv("XDG_STATE_HOME", QFile::encodeName(tmp.path() + QStringLiteral("/state")));
        autoSave = true;
        // Archive folders apart from the cache, so a full archive disk leaves the cache alone.
        txtPath = path(QStringLiteral("archive/text"));
        imgPath = path(QStringLiteral("archive/image"));
        seams().ask = [this](const Shell::ShownMessage& m, const QStringList& buttons) {
            asked.push_back(m);
            EXPECT_EQ(buttons, (QStringList{t("重试"), t("退出")}));
            return answer ? answer() : 1;
        };
    }
    void TearDown() override {
        seams().ask = {};
        qunsetenv("XDG_STATE_HOME");
        CaptureFixture::TearDown();
    }
    void copyTexts(const QString& prefix, int from, int to) {
        for (int i = from; i <= to; ++i)
            copyText(prefix + QString::number(i));
    }
    void copyShades(int from, int to) {
        for (int n = from; n <= to; ++n)
            copyPicture(solid(shade(n)));
    }
    // As the next start does it: leftovers cleared, then what earlier runs held archived.
    void startAgain() {
        restart();
        AppFolders::removeStaleCache(testSettings(), FileWriter::temporaryPrefix());
        TemporaryFiles::removeLeftovers({txtPath, imgPath, imageCacheFolder()});
        HeldEntries::archiveEarlier(history());
    }
    QStringList archivedTexts() const {
        QStringList texts;
        for (const QString& name : filesIn(txtPath)) {
            for (const QByteArray& line : readAll(txtPath + QLatin1Char('/') + name).split('\n'))
                if (line.endsWith("<br><br>\r")) texts << QString::fromUtf8(line.chopped(9));
        }
        texts.sort();
        return texts;
    }
    QMap<int, QColor> archivedShades() const {
        QMap<int, QColor> shades;
        for (const QString& name : filesIn(imgPath, QStringLiteral("*.bmp"))) {
            const int number =
                name.mid(14, name.indexOf(QLatin1Char('.')) - 14).section(QLatin1Char('-'), 0, 0).toInt();
            EXPECT_FALSE(shades.contains(number)) << "copied twice: " << qPrintable(name);
            shades[number] = QImage(imgPath + QLatin1Char('/') + name).pixelColor(0, 0);
        }
        return shades;
    }
    QStringList heldPictureFiles() const {
        return QDir(imageCacheFolder()).entryList({QStringLiteral("held-*")}, QDir::Files);
    }
    QStringList heldFiles() const { return HeldFile::find(HeldFile::folders(appFolder)); }

    QList<Shell::ShownMessage> asked;
    std::function<int()> answer;
};

// What is held: texts; pictures whose cache files move aside; pictures the cache refused, which
// live in memory only.
enum class Held { Texts, CachedPictures, PicturesOfMemory };

class HeldKinds : public HeldAtExit, public ::testing::WithParamInterface<Held> {
protected:
    // A full history held because its archive folder is full.
    void holdAFullHistory() {
        switch (GetParam()) {
        case Held::Texts:
            files.leaveRoom(txtPath, 0);
            copyTexts(QStringLiteral("held "), 0, 99);
            break;
        case Held::CachedPictures:
            files.leaveRoom(imgPath, 0);
            copyShades(0, 99);
            break;
        case Held::PicturesOfMemory:
            // The archive and the cache share the full disk.
            files.leaveRoom(appFolder, 0);
            copyShades(0, 99);
            break;
        }
        settle();
        ASSERT_EQ(held(), 100);
    }
    bool texts() const { return GetParam() == Held::Texts; }
    int held() { return texts() ? history().outbox().heldTexts() : history().outbox().heldPictures(); }
    QString what() const { return texts() ? t("100 条文本") : t("100 张图片"); }
    // Every held entry is archived exactly once.
    void expectAllArchived() {
        if (texts()) {
            QStringList expected;
            for (int i = 0; i <= 99; ++i)
                expected << QStringLiteral("held %1").arg(i);
            expected.sort();
            EXPECT_EQ(archivedTexts(), expected);
            return;
        }
        const QMap<int, QColor> shades = archivedShades();
        ASSERT_EQ(shades.size(), 100);
        for (int n = 0; n <= 99; ++n)
            EXPECT_EQ(shades.value(n), shade(n)) << n;
    }
};

TEST_P(HeldKinds, RetryAtTheExitBoxWritesEverythingOnceThereIsRoom) {
    holdAFullHistory();
    answer = [this] {
        files.heal();
        return 0; // 重试
    };
    EXPECT_EQ(HeldEntries::finish(history(), true), 0);
    ASSERT_EQ(asked.size(), 1u) << "no second box once the retry succeeded";
    EXPECT_EQ(asked[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(asked[0].text.startsWith(t("系统错误!") + what())) << qPrintable(asked[0].text);
    EXPECT_TRUE(asked[0].text.contains(kNoSpace)) << qPrintable(asked[0].text);
    EXPECT_TRUE(asked[0].text.contains(texts() ? txtPath : imgPath)) << qPrintable(asked[0].text);
    expectAllArchived();
    EXPECT_TRUE(heldFiles().isEmpty());
    EXPECT_TRUE(heldPictureFiles().isEmpty());
}

TEST_P(HeldKinds, ExitKeepsThemInFilesAndTheNextStartArchivesThemFirstAndSaysSoOnce) {
    holdAFullHistory();
    // Asked and answered 退出, or a logout where nobody is asked: both keep everything.
    for (const bool canAsk : {true, false}) {
        SCOPED_TRACE(canAsk);
        asked.clear();
        messages.clear();
        EXPECT_EQ(HeldEntries::finish(history(), canAsk), 0);
        EXPECT_EQ(asked.size(), canAsk ? 1u : 0u);
        if (canAsk) {
            const QString where = texts() || GetParam() == Held::PicturesOfMemory
                                      ? QDir::toNativeSeparators(heldFiles().value(0))
                                      : QDir::toNativeSeparators(imageCacheFolder().chopped(1));
            EXPECT_TRUE(asked[0].text.contains(t("退出后，") + what() + t("保留在“") + where))
                << qPrintable(asked[0].text);
        }
        EXPECT_EQ(heldFiles().size(), GetParam() == Held::CachedPictures ? 0 : 1);
        EXPECT_EQ(heldPictureFiles().size(), GetParam() == Held::CachedPictures ? 100 : 0);

        // The disk is still full at the next start: nothing is written, nothing is lost.
        startAgain();
        EXPECT_EQ(held(), 100);
        if (!canAsk) continue;
        EXPECT_TRUE(filesIn(texts() ? txtPath : imgPath).isEmpty());
        EXPECT_EQ(messages.size(), 1u) << "the failure box of the archive";
        const ArchiveOutbox::Kept kept = history().outbox().keep();
        EXPECT_EQ(kept.lostTexts + kept.lostPictures, 0);
    }

    files.heal();
    messages.clear();
    startAgain();
    expectAllArchived();
    EXPECT_EQ(held(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Information);
    EXPECT_EQ(messages[0].text, t("上次退出时未能保存的") + what() + t("已经保存。"));
    EXPECT_TRUE(heldFiles().isEmpty());
    EXPECT_TRUE(heldPictureFiles().isEmpty());

    // Said once: a start with nothing held says nothing.
    startAgain();
    EXPECT_EQ(messages.size(), 1u);
}

TEST_P(HeldKinds, AKillKeepsWhatIsHeldForTheNextStart) {
    holdAFullHistory();
    // Killed: no exit step runs. What the run held is already in its files.
    files.heal();
    startAgain();
    expectAllArchived();
    EXPECT_TRUE(heldFiles().isEmpty());
    EXPECT_TRUE(heldPictureFiles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(, HeldKinds,
                         ::testing::Values(Held::Texts, Held::CachedPictures, Held::PicturesOfMemory),
                         [](const ::testing::TestParamInfo<Held>& held) {
                             switch (held.param) {
                             case Held::Texts:
                                 return std::string("Texts");
                             case Held::CachedPictures:
                                 return std::string("CachedPictures");
                             case Held::PicturesOfMemory:
                                 return std::string("PicturesOfMemory");
                             }
                             return std::string();
                         });

TEST_F(HeldAtExit, WhereNotEvenTheHeldFileCanBeWrittenTheBoxSaysWhatIsLost) {
    files.leaveRoom(txtPath, 0);
    history().outbox().setHeldFolders({uncreatableFolder()});
    copyTexts(QStringLiteral("t"), 0, 99);
    settle();
    EXPECT_EQ(HeldEntries::finish(history(), true), 100);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].text.contains(t("100 条文本连保留文件也无法写入"))) << qPrintable(asked[0].text);
    EXPECT_TRUE(asked[0].text.contains(t("退出后将丢失"))) << qPrintable(asked[0].text);
    EXPECT_FALSE(asked[0].text.contains(t("保留在"))) << qPrintable(asked[0].text);
}

TEST_F(HeldAtExit, HeldTextsBeyondTheBoundWaitInTheHeldFileNotInMemory) {
    // A small bound stands in for 64 MB; three full histories of 100 texts exceed it.
    history().outbox().setMemoryBound(5000);
    files.leaveRoom(txtPath, 0);
    const QString big(20, QLatin1Char('x'));
    for (int h = 0; h < 3; ++h)
        copyTexts(big + QString::number(h) + QLatin1Char('-'), 0, 99);
    settle();
    EXPECT_EQ(history().outbox().heldTexts(), 300);
    EXPECT_LE(history().outbox().heldTextBytes(), 5000);
    EXPECT_GT(history().outbox().heldTextBytes(), 0) << "within the bound, texts stay in memory";
    ASSERT_EQ(heldFiles().size(), 1);

    // Read back from the held file, every text reaches its page.
    files.heal();
    copyText(QStringLiteral("room again"));
    settle();
    EXPECT_EQ(history().outbox().heldTexts(), 0);
    EXPECT_EQ(archivedTexts().size(), 300);
    for (int h = 0; h < 3; ++h)
        for (int i = 0; i <= 99; i += 33)
            EXPECT_TRUE(archivedTexts().contains(big + QStringLiteral("%1-%2").arg(h).arg(i))) << h << i;
    EXPECT_TRUE(heldFiles().isEmpty());
}

TEST_F(HeldAtExit, AnotherHeldHistoryRemindsAtMostOnceAMinuteAndTheTrayCountsWhatWaits) {
    QDateTime now = fixedMoment();
    seams().clock = [&now] { return now; };
    files.leaveRoom(txtPath, 0);
    const auto holdAnother = [this](const QString& prefix) { copyTexts(prefix, 0, 99); };
    struct Step {
        const char* what;
        int secondsLater;
        bool anotherHistory;
        size_t boxes;
    } steps[] = {
        {"first held history", 0, true, 1},      {"second, same minute", 30, true, 1},
        {"a minute on, one text", 61, false, 1}, {"third, a minute after the first box", 0, true, 2},
        {"fourth, soon after", 10, true, 2},     {"fifth, a minute on", 60, true, 3},
    };
    int held = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        now = now.addSecs(s.secondsLater);
        if (s.anotherHistory) {
            holdAnother(QString::fromUtf8(s.what));
            held += 100;
        } else {
            copyText(QStringLiteral("one more"));
        }
        settle();
        EXPECT_EQ(messages.size(), s.boxes);
        EXPECT_EQ(form->tray.tip(), t("Zepa超级剪贴板\n%1 条文本等待写入").arg(held));
    }
    EXPECT_TRUE(messages.back().text.endsWith(t("这些数据已保留，下次复制或保存时再写入。")));
    files.heal();
    copyText(QStringLiteral("room again"));
    settle();
    EXPECT_EQ(form->tray.tip(), t("Zepa超级剪贴板"));
}
