// SPDX-License-Identifier: GPL-3.0-or-later
// Full disks, names taken by another copy, links planted at our names and leftovers of a killed
// copy: nothing that was captured is lost, and no archive name ever holds a partial file.
#include "CaptureFixture.h"
#include "TestSettings.h"

#include "files/TemporaryFiles.h"
#include "history/ArchivePage.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMap>
#include <QThread>
#include <cstring>
#include <functional>
#include <sys/file.h>
#include <thread>

using namespace Module1;
using namespace Running;

namespace {
QString t(const char* s) {
    return QString::fromUtf8(s);
}
const QString kNoSpace = FailingDisk::reason(ENOSPC);
bool waitUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(5000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(5);
    }
    return true;
}
} // namespace

// Captures here never wait for the archive: they go on while a disk is slow or full.
class Durability : public CaptureFixture {
protected:
    void SetUp() override {
        waitForArchives = false;
        CaptureFixture::SetUp();
        // Archive folders apart from the cache, so a failing device can be one of them alone.
        txtPath = path(QStringLiteral("archive/text"));
        imgPath = path(QStringLiteral("archive/image"));
    }
    void copyTexts(const QString& prefix, int from, int to) {
        for (int i = from; i <= to; ++i)
            copyText(prefix + QString::number(i));
    }
    void copyShades(int from, int to) {
        for (int n = from; n <= to; ++n)
            copyPicture(solid(shade(n)));
    }
    // Every text found in the pages of the text folder, in page order.
    QStringList archivedTexts() const {
        QStringList texts;
        for (const QString& name : filesIn(path(QStringLiteral("archive/text")))) {
            const QByteArray page = readAll(path(QStringLiteral("archive/text/") + name));
            for (const QByteArray& line : page.split('\n'))
                if (line.endsWith("<br><br>\r")) texts << QString::fromUtf8(line.chopped(9));
        }
        return texts;
    }
    // The first pixel of every archived picture, by number.
    QMap<int, QColor> archivedShades() const {
        QMap<int, QColor> shades;
        for (const QString& name : filesIn(path(QStringLiteral("archive/image")))) {
            const int number =
                name.mid(14, name.indexOf(QLatin1Char('.')) - 14).section(QLatin1Char('-'), 0, 0).toInt();
            EXPECT_FALSE(shades.contains(number)) << "copied twice: " << qPrintable(name);
            shades[number] = QImage(path(QStringLiteral("archive/image/") + name)).pixelColor(0, 0);
        }
        return shades;
    }
    QStringList temporaries(const QString& relative) const {
        return QDir(path(relative)).entryList({QStringLiteral(".zepaclip-*")}, QDir::Files | QDir::Hidden);
    }
    QStringList messageTexts() const {
        QStringList out;
        for (const auto& m : messages)
            out << m.text;
        return out;
    }
};

TEST_F(Durability, TextsOfAFullHistoryAreHeldWhileTheDiskIsFullAndWrittenOnceItIsNot) {
    autoSave = true;
    files.leaveRoom(txtPath, 0);
    copyTexts(QStringLiteral("t"), 0, 99);
    settle();
    // The history goes on at 00 at once; the hundred texts wait in the outbox.
    EXPECT_EQ(history().txt().count, 0);
    EXPECT_EQ(history().outbox().heldTexts(), 100);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(kNoSpace)) << qPrintable(messages[0].text);
    EXPECT_TRUE(filesIn(path(QStringLiteral("archive/text"))).isEmpty());
    EXPECT_TRUE(temporaries(QStringLiteral("archive/text")).isEmpty());

    // Every capture tries again; the streak is told once. A second full history is held too.
    copyTexts(QStringLiteral("u"), 0, 104);
    settle();
    EXPECT_EQ(messages.size(), 1u) << qPrintable(messageTexts().join('\n'));
    EXPECT_EQ(history().outbox().heldTexts(), 200);
    EXPECT_EQ(history().txt().count, 5);

    files.heal();
    copyText(QStringLiteral("space again"));
    settle();
    EXPECT_EQ(history().outbox().heldTexts(), 0);
    QStringList expected;
    for (int i = 0; i <= 99; ++i)
        expected << QStringLiteral("t%1").arg(i);
    for (int i = 0; i <= 99; ++i)
        expected << QStringLiteral("u%1").arg(i);
    // Each full history is a page of its own; page names sort -2 before the bare one.
    QStringList archived = archivedTexts();
    archived.sort();
    expected.sort();
    EXPECT_EQ(archived, expected);

    // A new streak is told again.
    files.leaveRoom(txtPath, 10);
    copyTexts(QStringLiteral("v"), 0, 94);
    settle();
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(history().outbox().heldTexts(), 100);
}

TEST_F(Durability, PicturesOfAFullHistoryAreHeldAndCopiedOnceWhenSpaceReturns) {
    autoSave = true;
    files.leaveRoom(imgPath, 3000); // a few pictures fit, the rest do not
    copyShades(0, 99);
    settle();
    ASSERT_EQ(messages.size(), 1u) << qPrintable(messageTexts().join('\n'));
    EXPECT_TRUE(messages[0].text.contains(kNoSpace)) << qPrintable(messages[0].text);
    EXPECT_FALSE(messages[0].text.contains(t("Unknown error")));
    const int copiedFirst = static_cast<int>(filesIn(path(QStringLiteral("archive/image"))).size());
    EXPECT_GT(copiedFirst, 0);
    EXPECT_EQ(history().outbox().heldPictures(), 100 - copiedFirst);
    EXPECT_TRUE(temporaries(QStringLiteral("archive/image")).isEmpty());

    // New pictures take 00 on while the others are held: nothing of theirs is overwritten.
    copyShades(100, 104);
    settle();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(history().img().count, 5);

    files.heal();
    copyPicture(solid(Qt::black));
    settle();
    EXPECT_EQ(history().outbox().heldPictures(), 0);
    const QMap<int, QColor> shades = archivedShades();
    ASSERT_EQ(shades.size(), 100);
    for (int n = 0; n <= 99; ++n)
        EXPECT_EQ(shades.value(n), shade(n)) << n;
    // Held files are gone once copied; the cache holds the new history only.
    EXPECT_EQ(QDir(imageCacheFolder()).entryList(QDir::Files | QDir::Hidden).size(), 6u);
}

TEST_F(Durability, APictureTheCacheRefusesIsToldOnceKeptAndStillShownAndSaved) {
    files.leaveRoom(imageCacheFolder(), 0);
    copyPicture(solid(Qt::red));
    copyPicture(solid(Qt::green));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(kNoSpace)) << qPrintable(messages[0].text);
    EXPECT_EQ(labels(form->lstImg), (QStringList{t("图像00"), t("图像01")}));

    form->lstImg->setCurrentRow(0);
    EXPECT_EQ(form->imgMain->picture().pixelColor(0, 0), QColor(Qt::red));
    form->menuSaveThisImg_Click();
    settle();
    ASSERT_EQ(filesIn(path(QStringLiteral("archive/image"))).size(), 1);
    EXPECT_EQ(archivedShades().value(0), QColor(Qt::red));

    // Once the cache takes files again, the pictures held in memory go there.
    files.heal();
    copyPicture(solid(Qt::blue));
    EXPECT_EQ(QImage(funCacheFile(t("图像00"))).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(QImage(funCacheFile(t("图像01"))).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(Durability, ASaveAllRetriedAfterAPartialFailureCopiesOnlyWhatIsMissing) {
    copyShades(0, 3);
    files.leaveRoom(imgPath, 150); // one picture of 4x3 and a half
    form->menuSaveAllImg_Click();
    settle();
    ASSERT_EQ(messages.size(), 1u) << "one box for the command, not one per picture";
    EXPECT_TRUE(messages[0].text.contains(kNoSpace));
    EXPECT_EQ(form->lstImg->count(), 4) << "the history stays until every picture is archived";
    const qsizetype first = filesIn(path(QStringLiteral("archive/image"))).size();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 4);

    files.heal();
    form->menuSaveAllImg_Click();
    settle();
    const QMap<int, QColor> shades = archivedShades();
    EXPECT_EQ(filesIn(path(QStringLiteral("archive/image"))).size(), 4);
    for (int n = 0; n <= 3; ++n)
        EXPECT_EQ(shades.value(n), shade(n)) << n;
    EXPECT_EQ(form->lstImg->count(), 0);
}

TEST_F(Durability, APageWhoseCommitFailsLeavesNoFileAndKeepsTheTexts) {
    copyTexts(QStringLiteral("t"), 0, 2);
    const struct {
        const char* name;
        std::function<void()> fail;
        QString reason;
    } cases[] = {
        {"commit", [this] { files.failFiles(txtPath, FailingDisk::Fault::Commit); },
         FailingDisk::reason(EIO)},
        {"full", [this] { files.leaveRoom(txtPath, 100); }, kNoSpace},
        {"folder", [this] { files.failFolders(txtPath); }, FailingDisk::reason(EACCES)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.fail();
        messages.clear();
        form->menuSaveAllTxt_Click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.contains(c.reason)) << qPrintable(messages[0].text);
        EXPECT_TRUE(filesIn(path(QStringLiteral("archive/text"))).isEmpty());
        EXPECT_TRUE(temporaries(QStringLiteral("archive/text")).isEmpty());
        EXPECT_EQ(form->lstTxt->count(), 3);
        files.heal();
    }
    form->menuSaveAllTxt_Click();
    EXPECT_EQ(archivedTexts(), (QStringList{t("t0"), t("t1"), t("t2")}));
}

TEST_F(Durability, ANameAnotherCopyTakesJustBeforeCommitMovesThePageOnToTheNextName) {
    history().setText(0, t("ours"));
    const QString page = txtPath + QLatin1Char('/') + fixedStamp() + QStringLiteral(".htm");
    FileWriter other;
    files.beforeCommit([&](const QString& target) {
        files.beforeCommit({});
        // The other copy found the same free name and puts its page there first.
        ASSERT_EQ(target, page);
        ASSERT_TRUE(other.writeFile(target, QByteArrayLiteral("theirs"), FileWriter::Mode::New, nullptr));
    });
    ASSERT_EQ(history().saveTexts({0}, txtPath), QString());
    EXPECT_EQ(readAll(page), QByteArrayLiteral("theirs"));
    EXPECT_TRUE(
        readAll(txtPath + QLatin1Char('/') + fixedStamp() + QStringLiteral("-2.htm")).contains("ours"));
}

TEST_F(Durability, WritersRacingForOneNameEachGetAWholeFileOfTheirOwn) {
    ASSERT_TRUE(QDir().mkpath(txtPath));
    constexpr int kWriters = 6;
    constexpr int kPages = 5;
    std::vector<std::thread> writers;
    std::atomic_int failures{0};
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([w, &failures] {
            FileWriter device;
            ArchiveWriter writer(device);
            TextSlots texts;
            for (int p = 0; p < kPages; ++p) {
                texts[0] =
                    QStringLiteral("writer%1-page%2-").arg(w).arg(p) + QString(20000, QLatin1Char('x'));
                if (!writer.funSaveTxt(texts, {0}, txtPath).isEmpty()) ++failures;
            }
        });
    }
    for (std::thread& w : writers)
        w.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(filesIn(path(QStringLiteral("archive/text"))).size(), kWriters * kPages);
    const QStringList texts = archivedTexts();
    for (int w = 0; w < kWriters; ++w)
        for (int p = 0; p < kPages; ++p)
            EXPECT_EQ(texts.filter(QStringLiteral("writer%1-page%2-").arg(w).arg(p)).size(), 1) << w << p;
}

TEST_F(Durability, LinksPlantedAtOurNamesAreReplacedOrPassedOverNeverFollowed) {
    const QString elsewhere = path(QStringLiteral("elsewhere.txt"));
    QFile target(elsewhere);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("keep me");
    target.close();
    ASSERT_TRUE(QDir().mkpath(imageCacheFolder()));
    ASSERT_TRUE(QDir().mkpath(txtPath));
    ASSERT_TRUE(QFile::link(elsewhere, funCacheFile(t("图像00"))));
    ASSERT_TRUE(QFile::link(elsewhere, txtPath + QLatin1Char('/') + fixedStamp() + QStringLiteral(".htm")));

    copyPicture(solid(Qt::red));
    copyText(t("page text"));
    form->menuSaveAllTxt_Click();

    EXPECT_EQ(readAll(elsewhere), QByteArrayLiteral("keep me"));
    EXPECT_FALSE(QFileInfo(funCacheFile(t("图像00"))).isSymLink());
    EXPECT_EQ(QImage(funCacheFile(t("图像00"))).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(
        readAll(txtPath + QLatin1Char('/') + fixedStamp() + QStringLiteral("-2.htm")).contains("page text"));
}

TEST_F(Durability, AStartRemovesLeftoverTemporariesButNotOnesBeingWritten) {
    ASSERT_TRUE(QDir().mkpath(txtPath));
    QFile leftover(txtPath + QStringLiteral("/.zepaclip-AbC123"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("half a page");
    leftover.close();
    QFile mine(txtPath + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    // Another copy sharing the folder is writing right now.
    FileWriter other;
    std::unique_ptr<FileTarget> live =
        other.open(txtPath + QStringLiteral("/x.htm"), FileWriter::Mode::New, nullptr);
    ASSERT_TRUE(live);
    ASSERT_TRUE(live->write("abc", 3));

    EXPECT_EQ(TemporaryFiles::removeLeftovers({txtPath, imageCacheFolder(), path(QStringLiteral("missing"))}),
              1);
    EXPECT_EQ(temporaries(QStringLiteral("archive/text")).size(), 1);
    EXPECT_TRUE(mine.exists());
    EXPECT_TRUE(live->commit());
    EXPECT_EQ(readAll(txtPath + QStringLiteral("/x.htm")), QByteArrayLiteral("abc"));
    EXPECT_TRUE(temporaries(QStringLiteral("archive/text")).isEmpty());
}

TEST_F(Durability, CapturesGoOnWhileAFullHistoryIsCopiedAndAllAreKept) {
    autoSave = true;
    files.closeGate(imgPath); // the disk is slow: the archive is held at its first write
    copyShades(0, 99);
    ASSERT_TRUE(waitUntil([this] { return files.held(); }));
    // Meanwhile the history takes new pictures and texts under 00 on.
    copyShades(100, 109);
    copyTexts(QStringLiteral("t"), 0, 9);
    EXPECT_EQ(history().img().count, 10);
    EXPECT_EQ(history().txt().count, 10);
    EXPECT_EQ(form->lstImg->count(), 10);
    EXPECT_EQ(history().picture(0).pixelColor(0, 0), shade(100));
    files.openGate();
    settle();
    const QMap<int, QColor> shades = archivedShades();
    ASSERT_EQ(shades.size(), 100);
    for (int n = 0; n <= 99; ++n)
        EXPECT_EQ(shades.value(n), shade(n)) << n;
    EXPECT_TRUE(messages.empty());
}

TEST_F(Durability, ASaveAllAlsoArchivesPicturesCapturedWhileItCopies) {
    copyShades(0, 2);
    files.closeGate(imgPath);
    form->menuSaveAllImg_Click();
    ASSERT_TRUE(waitUntil([this] { return files.held(); }));
    copyShades(3, 4);
    files.openGate();
    settle();
    QMap<int, QColor> shades = archivedShades();
    ASSERT_EQ(shades.size(), 5);
    for (int n = 0; n <= 4; ++n)
        EXPECT_EQ(shades.value(n), shade(n)) << n;
    EXPECT_EQ(form->lstImg->count(), 0);
}

TEST_F(Durability, AfterAnOverwriteWrapEachTextRowShowsAndEditsTheEntryItsLabelNames) {
    copyTexts(QStringLiteral("first"), 0, 99);
    copyTexts(QStringLiteral("second"), 0, 1); // overwrite slots 0 and 1, listed at rows 100 and 101
    ASSERT_EQ(form->lstTxt->count(), 102);
    const struct {
        int row;
        int slot;
        QString shown;
    } cases[] = {{100, 0, t("second0")}, {101, 1, t("second1")}, {0, 0, t("second0")}, {5, 5, t("first5")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        form->lstTxt->setCurrentRow(c.row);
        EXPECT_EQ(form->txtMain->text(), c.shown);
        EXPECT_EQ(form->curTextIdx, c.slot);
    }
    form->lstTxt->setCurrentRow(101);
    form->txtMain->setPlainText(t("edited"));
    form->txtMain_Change();
    EXPECT_EQ(history().text(1), t("edited"));
    form->menuSaveThisTxt_Click();
    EXPECT_EQ(archivedTexts(), QStringList{t("edited")});
}

TEST_F(Durability, ClearingDeletesTheCacheFilesThisRunWroteAndNothingElse) {
    ASSERT_TRUE(QDir().mkpath(imageCacheFolder()));
    for (const char* name : {"photo.bmp", "图像50.bmp"}) {
        QFile f(imageCacheFolder() + t(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    copyShades(0, 1);
    form->menuClearData_Click();
    EXPECT_EQ(QDir(imageCacheFolder()).entryList(QDir::Files),
              (QStringList{t("photo.bmp"), t("图像50.bmp")}));
}

// Captures whose archive or cache fails: held and told once, never overwritten.
class HeldCaptures : public Durability {
protected:
    static QString numbered(int i) { return QStringLiteral("text %1").arg(i); }
    QImage cached(const QString& label) const {
        return QImage(path(QStringLiteral("data/image/temp/") + label + QStringLiteral(".bmp")));
    }
    void copyNumbered(int from, int to) {
        for (int i = from; i <= to; ++i)
            copyText(numbered(i));
    }
};

TEST_F(HeldCaptures, UnwritableCacheStillNumbersThePicture) {
    // The cache folder's place is taken by a file, so neither the folder nor the picture can be made.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("data/image"))));
    QFile block(path(QStringLiteral("data/image/temp")));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();

    copyPicture(solid(Qt::red));
    copyPicture(solid(Qt::blue));
    EXPECT_EQ(labels(form->lstImg), (QStringList{t("图像00"), t("图像01")}));
    EXPECT_EQ(history().img().count, 2);
    // The pictures stay in memory: each row still shows its own.
    form->lstImg->setCurrentRow(0);
    EXPECT_EQ(form->imgMain->picture().pixelColor(0, 0), QColor(Qt::red));
    // Told once for the streak, with the system's reason.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))))
        << qPrintable(messages[0].text);
}

TEST_F(HeldCaptures, FailedAutoArchiveIsShownOnceAndThePicturesAreHeld) {
    autoSave = true;
    imgPath = uncreatableFolder();
    copyShades(0, 99);
    settle();

    // A folder that cannot be made is reported once, naming it, not once per picture.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(t("系统错误!")));
    EXPECT_TRUE(messages[0].text.contains(imgPath)) << qPrintable(messages[0].text);
    EXPECT_EQ(history().img().count, 0);
    EXPECT_EQ(form->lstImg->count(), 0);
    EXPECT_EQ(history().outbox().heldPictures(), 100);

    // The next picture takes 00 without touching the held ones.
    copyPicture(solid(Qt::black));
    settle();
    EXPECT_EQ(labels(form->lstImg), QStringList{t("图像00")});
    EXPECT_EQ(cached(t("图像00")).pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(history().outbox().heldPictures(), 100);
    EXPECT_EQ(messages.size(), 1u);
}

// Texts and pictures alike: a full history whose archive folder cannot be made.
enum class HeldKind { Texts, Pictures };

class HeldCaptureKinds : public HeldCaptures, public ::testing::WithParamInterface<HeldKind> {
protected:
    bool texts() const { return GetParam() == HeldKind::Texts; }
    QString& archiveFolder() { return texts() ? txtPath : imgPath; }
    HistoryList* list() const { return texts() ? form->lstTxt : form->lstImg; }
    int count() { return texts() ? history().txt().count : history().img().count; }
    int held() { return texts() ? history().outbox().heldTexts() : history().outbox().heldPictures(); }
    // Entries from..to of a series: numbered texts, or pictures of their own shade.
    void copySeries(int from, int to) {
        if (texts())
            copyNumbered(from, to);
        else
            copyShades(from, to);
    }
    // One entry outside the series, and whether slot 00 holds it.
    void copyAnother() {
        if (texts())
            copyText(t("after"));
        else
            copyPicture(solid(Qt::black));
    }
    void expectAnotherIn00() {
        if (texts())
            EXPECT_EQ(history().text(0), t("after"));
        else
            EXPECT_EQ(cached(t("图像00")).pixelColor(0, 0), QColor(Qt::black));
    }
};

TEST_P(HeldCaptureKinds, FailedAutoArchiveIsShownOnceAndTheEntriesAreHeld) {
    autoSave = true;
    archiveFolder() = uncreatableFolder();
    copySeries(0, 99);
    settle();

    // A folder that cannot be made is reported once, naming it, not once per entry.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(messages[0].title, t("Zepa超级剪贴板"));
    EXPECT_TRUE(messages[0].text.startsWith(t("系统错误!"))) << qPrintable(messages[0].text);
    EXPECT_TRUE(messages[0].text.contains(archiveFolder())) << qPrintable(messages[0].text);
    // The history starts again at 00; its hundred entries wait for the folder, none overwritten.
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(held(), 100);

    // The next entry takes 00 without touching the held ones.
    copyAnother();
    settle();
    EXPECT_EQ(labels(list()), QStringList{texts() ? t("文本00") : t("图像00")});
    expectAnotherIn00();
    EXPECT_EQ(held(), 100);
    EXPECT_EQ(messages.size(), 1u);

    // Every capture tries again; the streak is reported once, whatever overflows meanwhile.
    copySeries(300, 398);
    settle();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(held(), 200);
    EXPECT_EQ(count(), 0);
}

INSTANTIATE_TEST_SUITE_P(, HeldCaptureKinds, ::testing::Values(HeldKind::Texts, HeldKind::Pictures),
                         [](const ::testing::TestParamInfo<HeldKind>& kind) {
                             return std::string(kind.param == HeldKind::Texts ? "Texts" : "Pictures");
                         });
