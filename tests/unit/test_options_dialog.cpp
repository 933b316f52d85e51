// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeClipboard.h"
#include "ModalDriver.h"
#include "TestSettings.h"
#include "WidgetInput.h"
#include "desktop/MessageBox.h"
#include "dialogs/frmOptions.h"
#include "files/FileWriter.h"
#include "history/ArchiveWriter.h"
#include "history/ClipHistory.h"
#include "seams/Seams.h"
#include "settings/RunningSettings.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kApp = QStringLiteral("Zepa超级剪贴板");
const QString kPath = QStringLiteral("Path");
const QString kOption = QStringLiteral("Option");

// Returns the sentinel "<absent>" when the key is missing, so a test can tell a key that was never
// written apart from one stored as empty text, which reads back as QString().
QString stored(const QString& section, const QString& key) {
    return SettingsStore::read(section, key, QStringLiteral("<absent>"));
}

// Each test starts from an empty settings store, a fresh application folder and a message seam
// that records every message text instead of showing it.
class OptionsDialog : public ::testing::Test {
protected:
    // Runs once before the first test; the temporary config folder lives until TearDownTestSuite,
    // so every test in the suite writes into the same redirected place.
    static void SetUpTestSuite() {
        configDir = std::make_unique<QTemporaryDir>();
        // Before the store is first opened, so this run never touches the user's own settings.
        qputenv("XDG_CONFIG_HOME", configDir->path().toUtf8());
        // Sends QSettings' user-scope INI files into the temporary folder too, so the clear in
        // SetUp and the fileName() lookup in the round-trip test both act on the redirected file.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configDir->path());
    }
    static void TearDownTestSuite() { configDir.reset(); }

    void SetUp() override {
        ASSERT_TRUE(appDir.isValid());
        // The three data folders are made so the default folder texts name folders that exist;
        // data/image/temp is where pictures are cached.
        for (const char* sub : {"data/text", "data/image/temp", "data/other"})
            QDir().mkpath(appDir.filePath(QString::fromLatin1(sub)));
        // Running is global state shared across tests; pointing appFolder at this test's own
        // temporary folder makes each default path start with appDir.path().
        Running::appFolder = appDir.path();
        // A first run: the store holds nothing yet.
        QSettings(QSettings::IniFormat, QSettings::UserScope, kApp).clear();
        // Reset by hand because Running keeps the previous test's value; loadSettings then fills
        // Running from the store that was just cleared.
        Running::autoSave = false;
        SettingsStore::loadSettings(testSettings());
        // The lambda captures this, so TearDown must drop it before the fixture goes away.
        seams().message = [this](const Shell::ShownMessage& m) { messages << m.text; };
    }
    void TearDown() override { seams().message = {}; }

    static inline std::unique_ptr<QTemporaryDir> configDir;
    // A member, so each test gets its own folder, removed when the fixture is destroyed.
    QTemporaryDir appDir;
    QStringList messages;
};

TEST_F(OptionsDialog, FirstOpeningShowsDefaultFoldersWithOverwriteAndLockedBoxes) {
    frmOptions d(testSettings());
    EXPECT_EQ(d.txtTxt->text(), appDir.path() + QStringLiteral("/data/text"));
    EXPECT_EQ(d.txtImg->text(), appDir.path() + QStringLiteral("/data/image"));
    EXPECT_EQ(d.txtOthers->text(), appDir.path() + QStringLiteral("/data/other"));
    EXPECT_TRUE(d.optClear->isChecked());
    EXPECT_FALSE(d.optSave->isChecked());
    // Frame2 holds the folder boxes; it stays disabled while optClear (overwrite) is the chosen
    // option.
    EXPECT_FALSE(d.Frame2->isEnabled());
    EXPECT_EQ(d.focusWidget(), d.cmdOK);

    // Keys sent straight at a locked box change nothing; once unlocked, the same keys type.
    const QString before = d.txtImg->text();
    WidgetInput::type(d.txtImg, QStringLiteral("x"));
    EXPECT_EQ(d.txtImg->text(), before);
    d.optSave->click();
    // Moves the cursor to the end without selecting, so the typed "x" is appended and the result
    // is exactly before + "x".
    d.txtImg->end(false);
    WidgetInput::type(d.txtImg, QStringLiteral("x"));
    EXPECT_EQ(d.txtImg->text(), before + QStringLiteral("x"));
}

TEST_F(OptionsDialog, OptionButtonsLockAndUnlockTheFolderFrameWithoutSaving) {
    frmOptions d(testSettings());
    d.optSave->click();
    EXPECT_TRUE(d.Frame2->isEnabled());
    EXPECT_TRUE(d.txtTxt->isEnabled());
    d.optClear->click();
    EXPECT_FALSE(d.Frame2->isEnabled());
    EXPECT_FALSE(d.optSave->isChecked());
    // Clicking the option buttons only changes the dialog: the store still has no AutoSave key
    // until OK is pressed.
    EXPECT_EQ(stored(kOption, QStringLiteral("AutoSave")), QStringLiteral("<absent>"));
}

TEST_F(OptionsDialog, ArchiveWithChangedPictureFolderIsStoredAndAppliesAtOnce) {
    const QString newFolder = appDir.filePath(QStringLiteral("elsewhere/pictures"));
    // The folder has to exist, because the archive step later in this test writes its pictures
    // into it.
    ASSERT_TRUE(QDir().mkpath(newFolder));
    {
        // Scoped so the dialog is destroyed before the store and Running are checked.
        frmOptions d(testSettings());
        d.optSave->click();
        d.txtImg->setText(newFolder);
        d.cmdOK->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(stored(kPath, QStringLiteral("imgPath")), newFolder);
    // The unchanged text folder is stored as well, with its default value.
    EXPECT_EQ(stored(kPath, QStringLiteral("txtPath")), appDir.path() + QStringLiteral("/data/text"));
    EXPECT_EQ(stored(kOption, QStringLiteral("AutoSave")), QStringLiteral("True"));
    EXPECT_EQ(Running::imgPath, newFolder);
    EXPECT_TRUE(Running::autoSave);

    // A new dialog reads its state back from the store, so this proves the values were saved and
    // not just kept in Running.
    frmOptions again(testSettings());
    EXPECT_EQ(again.txtImg->text(), newFolder);
    EXPECT_TRUE(again.optSave->isChecked());
    EXPECT_TRUE(again.Frame2->isEnabled());

    // The 100th picture archives the history into the new folder; the cache stays put.
    FakeClipboard clip;
    FileWriter files;
    ArchiveWriter archive(files);
    ClipHistory history(clip, archive, testSettings());
    QStringList errors;
    QObject::connect(&history, &ClipHistory::archiveFailed,
                     [&errors](ClipHistory::Kind, const QStringList& e) { errors << e; });
    QImage picture(4, 4, QImage::Format_RGB32);
    // Each picture gets a different red value; the kHistorySize-th addPicture fills the history
    // and triggers the archive.
    for (int i = 0; i < Module1::kHistorySize; ++i) {
        picture.fill(QColor(i, 0, 0));
        history.addPicture(picture);
    }
    history.outbox().waitForDone(); // the archive is copied off the UI thread
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(QDir(newFolder).entryList({QStringLiteral("*.bmp")}, QDir::Files).size(),
              Module1::kHistorySize);
    // QDir::Files lists no folders, so the temp cache subfolder does not count: the old default
    // image folder received no archived file.
    EXPECT_TRUE(QDir(appDir.filePath(QStringLiteral("data/image"))).entryList(QDir::Files).isEmpty());
    // The cache folder stays under appFolder whatever imgPath is set to.
    EXPECT_EQ(Running::imageCacheFolder(), appDir.path() + QStringLiteral("/data/image/temp/"));
}

TEST_F(OptionsDialog, OverwriteAfterChangingAFolderStoresOnlyAutoSaveFalse) {
    // Starts in save mode with known folders, so any folder text written on OK would show.
    SettingsStore::saveOptions(testSettings(), true, QStringLiteral("/t"), QStringLiteral("/i"),
                               QStringLiteral("/o"));
    frmOptions d(testSettings());
    ASSERT_TRUE(d.optSave->isChecked());
    d.txtTxt->setText(QStringLiteral("/changed"));
    // Switching back to overwrite after editing a box: on OK only AutoSave is written, and the
    // edited /changed never reaches the store or Running.
    d.optClear->click();
    d.cmdOK->click();

    EXPECT_EQ(stored(kPath, QStringLiteral("txtPath")), QStringLiteral("/t"));
    EXPECT_EQ(stored(kPath, QStringLiteral("imgPath")), QStringLiteral("/i"));
    EXPECT_EQ(stored(kPath, QStringLiteral("othPath")), QStringLiteral("/o"));
    EXPECT_EQ(stored(kOption, QStringLiteral("AutoSave")), QStringLiteral("False"));
    EXPECT_EQ(Running::txtPath, QStringLiteral("/t"));
    EXPECT_FALSE(Running::autoSave);
}

TEST_F(OptionsDialog, CancelEscAndCloseBoxChangeNothing) {
    const struct {
        const char* way;
        std::function<void(frmOptions&)> close;
    } ways[] = {
        {"取消", [](frmOptions& d) { d.cmdCancel->click(); }},
        {"Esc in a folder box", [](frmOptions& d) { WidgetInput::key(d.txtImg, Qt::Key_Escape); }},
        {"close box", [](frmOptions& d) { d.close(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // Reset on every pass, so each way of closing starts from save mode with /i, whatever the
        // previous pass did.
        SettingsStore::saveOptions(testSettings(), true, QStringLiteral("/t"), QStringLiteral("/i"),
                                   QStringLiteral("/o"));
        // -2 is neither Accepted (1) nor Rejected (0), so if exec never sets result the check
        // below fails.
        int result = -2;
        {
            frmOptions d(testSettings());
            // exec blocks in its own event loop, so the edits and the closing step are done from
            // the second callback while the dialog is modal.
            whileModal([&] { result = d.exec(); },
                       [&](QDialog&) {
                           d.txtImg->setText(QStringLiteral("/changed"));
                           d.optClear->click();
                           // The edits come first, so a close that saved anything would leave
                           // /changed or AutoSave False behind.
                           w.close(d);
                       });
        }
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(stored(kPath, QStringLiteral("imgPath")), QStringLiteral("/i"));
        EXPECT_EQ(stored(kOption, QStringLiteral("AutoSave")), QStringLiteral("True"));
        EXPECT_EQ(Running::imgPath, QStringLiteral("/i"));
        EXPECT_TRUE(Running::autoSave);
        frmOptions reopened(testSettings());
        EXPECT_EQ(reopened.txtImg->text(), QStringLiteral("/i"));
        EXPECT_TRUE(reopened.optSave->isChecked());
    }
}

TEST_F(OptionsDialog, ReturnPressesOkFromAFolderBox) {
    int result = -2;
    frmOptions d(testSettings());
    whileModal([&] { result = d.exec(); },
               [&](QDialog&) {
                   // Save mode is needed: with overwrite chosen the folder box is locked and OK
                   // stores only AutoSave.
                   d.optSave->click();
                   d.txtOthers->setText(QStringLiteral("/flash"));
                   // Return in a folder box sets off OK, and the dialog is accepted with the typed
                   // folder.
                   WidgetInput::key(d.txtOthers, Qt::Key_Return);
               });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(stored(kPath, QStringLiteral("othPath")), QStringLiteral("/flash"));
    EXPECT_EQ(Running::othPath, QStringLiteral("/flash"));
}

TEST_F(OptionsDialog, EmptyFolderBoxIsStoredAndAppliedAsEmptyText) {
    frmOptions d(testSettings());
    d.optSave->click();
    d.txtTxt->clear();
    d.cmdOK->click();
    // An empty box is stored as a present, empty key, not left absent.
    EXPECT_EQ(stored(kPath, QStringLiteral("txtPath")), QString());
    EXPECT_TRUE(Running::txtPath.isEmpty());
    SettingsStore::loadSettings(
        testSettings()); // the next start keeps it empty: no default for a present key
    EXPECT_TRUE(Running::txtPath.isEmpty());
}

TEST_F(OptionsDialog, AwkwardFolderTextsRoundTripUnchanged) {
    // The texts use characters that mean something in an INI file or to QSettings (quotes,
    // backslashes, commas, '=', ';', '#', brackets, a leading '@'), line breaks, non-ASCII text
    // and a very long value.
    const QString cases[] = {
        QStringLiteral("  leading and trailing blanks  "),
        QStringLiteral("\"double\" and 'single' quotes"),
        QStringLiteral("C:\\Windows\\data\\text"),
        QStringLiteral("a,b,c"),
        QStringLiteral("key=value; #not a comment [Option] AutoSave=True"),
        QStringLiteral("@Variant(x) and @@at"),
        QStringLiteral("line one\nline two\r\nline three"),
        QStringLiteral("/数据/文本 ü é ß 😀"),
        QStringLiteral("/long/") + QString(4096, QLatin1Char('x')),
    };
    for (const QString& folder : cases) {
        SCOPED_TRACE(folder.left(60).toStdString());
        // Derived from the same awkward text, so two keys in the same section carry it.
        const QString other = folder + QStringLiteral("/other");
        {
            frmOptions d(testSettings());
            d.optSave->click();
            d.txtTxt->setText(folder);
            // A plain neighbouring value checks that the awkward ones do not spill over into the
            // next key.
            d.txtImg->setText(QStringLiteral("/plain"));
            d.txtOthers->setText(other);
            ASSERT_EQ(d.txtTxt->text(), folder); // the box itself keeps what it was given
            d.cmdOK->click();
        }
        // Cleared, and autoSave set false, so the values below can only come from loadSettings
        // reading the store.
        Running::txtPath.clear();
        Running::othPath.clear();
        Running::autoSave = false;
        SettingsStore::loadSettings(testSettings());
        EXPECT_EQ(Running::txtPath, folder);
        EXPECT_EQ(Running::imgPath, QStringLiteral("/plain"));
        EXPECT_EQ(Running::othPath, other);
        EXPECT_TRUE(Running::autoSave); // the neighbouring keys are intact
        frmOptions reopened(testSettings());
        EXPECT_EQ(reopened.txtTxt->text(), folder);

        // The file on disk parses back to the same values: a copy has no shared in-memory state.
        const QString file = QSettings(QSettings::IniFormat, QSettings::UserScope, kApp).fileName();
        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("copy.ini"));
        // Reading a copy by path with a separate QSettings makes the checks parse the bytes on
        // disk.
        ASSERT_TRUE(QFile::copy(file, copy)) << file.toStdString();
        QSettings fromDisk(copy, QSettings::IniFormat);
        EXPECT_EQ(fromDisk.value(QStringLiteral("Path/txtPath")).toString(), folder);
        EXPECT_EQ(fromDisk.value(QStringLiteral("Path/othPath")).toString(), other);
        EXPECT_EQ(fromDisk.value(QStringLiteral("Option/AutoSave")).toString(), QStringLiteral("True"));
    }
}

} // namespace
