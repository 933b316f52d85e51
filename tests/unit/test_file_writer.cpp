// SPDX-License-Identifier: GPL-3.0-or-later
// The real file writer: private permissions whatever the umask, no replacing in Mode::New, and a
// planted link replaced, never followed, in Mode::Replace.
#include "Pictures.h"
#include "files/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Mode = FileWriter::Mode;

// lstat reports on a link itself rather than on its target. A failed call gives 07777, which no
// check expects, so a missing path fails the comparison.
mode_t permissions(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 07777;
    return st.st_mode & 07777;
}

// Gives an empty array when the file cannot be opened.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT here returns only from this helper; the test that calls it goes on.
void plantFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A copy into a new file as the archive makes one: open, fill from the source, commit.
bool copyNew(FileWriter& writer, const QString& from, const QString& to, QString* error) {
    std::unique_ptr<FileTarget> target = writer.open(to, Mode::New, error);
    if (!target) return false;
    // fill copies the bytes of the file at from into the open target.
    if (!FileWriter::fill(*target, from, error)) return false;
    // The file appears at its name only on commit. A failed commit reports the target's own error
    // text.
    if (target->commit()) return true;
    *error = target->errorString();
    return false;
}

// QDir::System is needed to list dangling links, and QDir::Hidden is needed to list dot-named
// temporaries. Either one would otherwise slip past the "no temporary is left" checks.
QStringList everythingIn(const QString& folder) {
    return QDir(folder).entryList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Sets the umask for a scope.
class Umask {
public:
    // umask() returns the previous mask. The destructor restores it, so the mask set here does not
    // carry into later tests.
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    ~Umask() { ::umask(saved_); }

private:
    mode_t saved_;
};

class FileWriterTest : public ::testing::Test {
protected:
    QString at(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir dir;
    FileWriter writer;
};

} // namespace

TEST_F(FileWriterTest, FilesAre0600AndNewFoldersAre0700WhateverTheUmask) {
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                      QFileDevice::ExeGroup));
    const mode_t existing = permissions(dir.path());
    // A umask of 022 or 0 would leave group or other bits if the writer relied on it. A umask of
    // 077 checks that the writer does not loosen anything.
    for (mode_t mask : {mode_t(022), mode_t(0), mode_t(077)}) {
        SCOPED_TRACE(mask);
        Umask umask(mask);
        // arg() formats the mask in decimal, so the folders are u18, u0 and u63.
        const QString top = at(QStringLiteral("u%1").arg(mask));
        // Three levels are made at once, one of them with a space in its name.
        const QString deep = top + QStringLiteral("/a b/c");
        QString error;
        ASSERT_TRUE(writer.makeFolder(deep, &error)) << error.toStdString();
        for (const QString& level : {top, top + QStringLiteral("/a b"), deep})
            EXPECT_EQ(permissions(level), mode_t(0700)) << level.toStdString();
        EXPECT_EQ(permissions(dir.path()), existing) << "a folder that was there is left as it was";

        const QString page = deep + QStringLiteral("/page.htm");
        // A non-ASCII name checks that the writer encodes names for the file system.
        const QString picture = deep + QStringLiteral("/图像00.bmp");
        const QString copy = deep + QStringLiteral("/copy.bmp");
        ASSERT_TRUE(writer.writeFile(page, "page", Mode::New, &error)) << error.toStdString();
        ASSERT_TRUE(writer.writeImage(picture, Pictures::solid(Qt::red), Mode::Replace, &error))
            << error.toStdString();
        ASSERT_TRUE(copyNew(writer, picture, copy, &error)) << error.toStdString();
        for (const QString& file : {page, picture, copy})
            EXPECT_EQ(permissions(file), mode_t(0600)) << file.toStdString();
        EXPECT_EQ(QImage(copy).pixelColor(0, 0), QColor(Qt::red));
        // The listing is sorted by name. It holds exactly the three files, with no temporary
        // beside them.
        EXPECT_EQ(everythingIn(deep), (QStringList{QStringLiteral("copy.bmp"), QStringLiteral("page.htm"),
                                                   QStringLiteral("图像00.bmp")}))
            << "no temporary is left";
    }
}

TEST_F(FileWriterTest, NewNeverReplacesWhatStandsAtTheName) {
    const QString taken = at(QStringLiteral("taken.htm"));
    const QString target = at(QStringLiteral("target.txt"));
    const QString link = at(QStringLiteral("link.htm"));
    const QString dangling = at(QStringLiteral("dangling.htm"));
    plantFile(taken, "old");
    plantFile(target, "target");
    ASSERT_TRUE(QFile::link(target, link));
    // A dangling link points at a name that does not exist. Mode::New must fail rather than create
    // that name through the link.
    ASSERT_TRUE(QFile::link(at(QStringLiteral("nowhere")), dangling));
    const QString source = at(QStringLiteral("source.bmp"));
    plantFile(source, "source");

    for (const QString& name : {taken, link, dangling}) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        // Each refusal must come with an error text.
        EXPECT_FALSE(writer.writeFile(name, "new", Mode::New, &error));
        EXPECT_FALSE(error.isEmpty());
        error.clear();
        EXPECT_FALSE(copyNew(writer, source, name, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(readAll(taken), "old");
    EXPECT_EQ(readAll(target), "target");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    // Nothing was created through the dangling link.
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("nowhere"))));
    EXPECT_EQ(
        everythingIn(dir.path()),
        (QStringList{QStringLiteral("dangling.htm"), QStringLiteral("link.htm"), QStringLiteral("source.bmp"),
                     QStringLiteral("taken.htm"), QStringLiteral("target.txt")}))
        << "no temporary is left";
}

TEST_F(FileWriterTest, ReplaceReplacesAPlantedLinkWithoutTouchingItsTarget) {
    const QString target = at(QStringLiteral("elsewhere.txt"));
    const QString cache = at(QStringLiteral("图像00.bmp"));
    plantFile(target, "not ours");
    // The cache name is planted as a link to a file that belongs to no writer.
    ASSERT_TRUE(QFile::link(target, cache));

    QString error;
    ASSERT_TRUE(writer.writeImage(cache, Pictures::solid(Qt::blue), Mode::Replace, &error))
        << error.toStdString();
    // The link itself is replaced by a regular file, and the file it pointed at is not written
    // through.
    EXPECT_FALSE(QFileInfo(cache).isSymLink());
    EXPECT_EQ(QImage(cache).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(permissions(cache), mode_t(0600));
    EXPECT_EQ(readAll(target), "not ours");

    // A file of our own is replaced too.
    ASSERT_TRUE(writer.writeFile(cache, "second", Mode::Replace, &error)) << error.toStdString();
    EXPECT_EQ(readAll(cache), "second");
    EXPECT_EQ(everythingIn(dir.path()),
              (QStringList{QStringLiteral("elsewhere.txt"), QStringLiteral("图像00.bmp")}));
}

// A target dropped without commit leaves neither its final name nor a temporary behind.
TEST_F(FileWriterTest, ATargetDroppedUncommittedLeavesNothing) {
    const QString name = at(QStringLiteral("half.bmp"));
    QString error;
    {
        std::unique_ptr<FileTarget> target = writer.open(name, Mode::New, &error);
        ASSERT_NE(target, nullptr) << error.toStdString();
        ASSERT_TRUE(target->write("half", 4));
    }
    EXPECT_EQ(everythingIn(dir.path()), QStringList());

    // A folder whose place is taken by a file cannot be made.
    plantFile(at(QStringLiteral("file")), "x");
    // The parent path is a regular file, so the folder cannot be made beneath it.
    EXPECT_FALSE(writer.makeFolder(at(QStringLiteral("file/sub")), &error));
    EXPECT_FALSE(error.isEmpty());
    // An existing regular file at the folder's own name also fails.
    EXPECT_FALSE(writer.makeFolder(at(QStringLiteral("file")), &error));
}
