// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FailingDisk.h"
#include "FakeClipboard.h"
#include "Pictures.h"
#include "TestSettings.h"
#include "seams/Seams.h"

#include "desktop/ClipboardMonitor.h"
#include "desktop/MessageBox.h"
#include "desktop/WindowHook.h"
#include "files/Clock.h"
#include "files/FileSys.h"
#include "history/ArchiveWriter.h"
#include "history/ClipHistory.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/PictureBox.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/frmMain.h"
#include "settings/RunningSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using Pictures::shade;
using Pictures::solid;

// The history model alone, as start-up wires it: a clipboard double, the file writer (a double
// that passes everything on until a test tells it to fail), a fixed clock, and a temporary program
// folder whose name has a blank and which has no data folders yet. Every message box is recorded,
// and so is every notice of the history.
class HistoryFixture : public ::testing::Test {
protected:
    static QDateTime fixedMoment() { return QDateTime(QDate(2010, 7, 17), QTime(15, 30, 45)); }
    static QString fixedStamp() { return QStringLiteral("20100717153045"); }

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        Running::appFolder = tmp.path() + QStringLiteral("/app folder");
        ASSERT_TRUE(QDir().mkpath(Running::appFolder));
        Running::txtPath = Running::appFolder + QStringLiteral("/data/text");
        Running::imgPath = Running::appFolder + QStringLiteral("/data/image");
        Running::autoSave = false;
        seams().clock = &fixedMoment;
        seams().message = [this](const Shell::ShownMessage& m) { messages.push_back(m); };
        buildHistory();
    }

    void TearDown() override {
        // A sound disk, so no archive still under way waits at a closed gate.
        files.heal();
        if (model) model->outbox().waitForDone();
        model.reset();
        seams().message = {};
        seams().clock = {};
        Running::autoSave = false;
    }

    ClipHistory& history() { return *model; }

    // A fresh history, as after a start.
    virtual void restart() { buildHistory(); }

    // Lets queued notices arrive, and the archive writes that run off the UI thread finish and
    // report.
    void settle() {
        QCoreApplication::processEvents();
        if (model) model->waitForPictures();
        if (model) model->outbox().waitForDone();
        QCoreApplication::processEvents();
    }

    // One clipboard change reaching the history.
    virtual void deliver() {
        history().captureChange();
        // A picture's cache file is written before anything looks at it.
        if (model) model->waitForPictures();
        if (waitForArchives) settle();
    }
    void copyText(const QString& text) {
        clip.offerText(text);
        deliver();
    }
    void copyPicture(const QImage& picture) {
        clip.offerImage(picture);
        deliver();
    }

    QString path(const QString& relative) const { return Running::appFolder + QLatin1Char('/') + relative; }
    static QStringList filesIn(const QString& folder, const QString& pattern = QStringLiteral("*")) {
        return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
    }
    // Hidden files too: what a failed write might have left behind.
    static QStringList everythingIn(const QString& folder) {
        return QDir(folder).entryList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }
    static QByteArray readAll(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A folder path that cannot be created, even by root: it lies below a regular file.
    QString uncreatableFolder() {
        const QString file = tmp.path() + QStringLiteral("/plain file");
        QFile f(file);
        if (!f.exists() && f.open(QIODevice::WriteOnly)) f.close();
        return file + QStringLiteral("/archive");
    }

    QTemporaryDir tmp;
    FakeClipboard clip;
    FailingDisk files;
    ArchiveWriter archive{files};
    std::unique_ptr<ClipHistory> model;
    QList<Shell::ShownMessage> messages;
    // What the history announced, in order: "text 0 at 0", "picture 3 at 103", "emptied texts",
    // "archive failed pictures"; and the errors of each failed archive.
    QStringList notices;
    QStringList archiveErrors;
    // Whether each capture waits for the archive writes it started. Off where captures must go on
    // while an archive is held, as they do for the user.
    bool waitForArchives = true;

private:
    void buildHistory() {
        model = std::make_unique<ClipHistory>(clip, archive, testSettings());
        notices.clear();
        archiveErrors.clear();
        auto name = [](ClipHistory::Kind kind) {
            return kind == ClipHistory::Kind::Texts ? QStringLiteral("texts") : QStringLiteral("pictures");
        };
        QObject::connect(model.get(), &ClipHistory::textAdded, [this](int number, int position) {
            notices << QStringLiteral("text %1 at %2").arg(number).arg(position);
        });
        QObject::connect(model.get(), &ClipHistory::pictureAdded, [this](int number, int position) {
            notices << QStringLiteral("picture %1 at %2").arg(number).arg(position);
        });
        QObject::connect(model.get(), &ClipHistory::emptied, [this, name](ClipHistory::Kind kind) {
            notices << QStringLiteral("emptied ") + name(kind);
        });
        QObject::connect(model.get(), &ClipHistory::archiveFailed,
                         [this, name](ClipHistory::Kind kind, const QStringList& errors) {
                             notices << QStringLiteral("archive failed ") + name(kind);
                             archiveErrors << errors;
                         });
    }
};

// The history shown by a main window wired as at start-up: the capture procedure installed and the
// file service created. Clipboard changes reach the window's procedure directly, or through the
// clipboard monitor and the event loop, as the real program gets them.
class CaptureFixture : public HistoryFixture {
protected:
    enum class Through { Procedure, Monitor };
    explicit CaptureFixture(Through through = Through::Procedure) : through_(through) {}

    void SetUp() override {
        HistoryFixture::SetUp();
        if (through_ == Through::Monitor) monitor = std::make_unique<ClipboardMonitor>(&clip);
        openWindow();
    }

    void TearDown() override {
        // Archive results may still report to the window.
        files.heal();
        settle();
        closeWindow();
        monitor.reset();
        HistoryFixture::TearDown();
    }

    // A fresh history and window, as after a start.
    void restart() override {
        closeWindow();
        HistoryFixture::restart();
        openWindow();
    }

    void deliver() override {
        if (monitor) {
            emit clip.changed();
            // The monitor passes the change on through the event loop.
            if (!waitForArchives) QCoreApplication::processEvents();
        } else {
            notice();
        }
        if (model) model->waitForPictures();
        if (waitForArchives) settle();
    }
    // A clipboard notice as the platform delivers it to the window.
    qintptr notice() { return Shell::sendMessage(form.get(), Shell::WM_DRAWCLIPBOARD, 0, 0); }

    QString tip() const { return form->lTip->text(); }
    static QStringList labels(const HistoryList* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    std::unique_ptr<ClipboardMonitor> monitor;
    std::unique_ptr<frmMain> form;

private:
    void openWindow() {
        form = std::make_unique<frmMain>(history());
        // Every capture on show at once, so each test sees its own; the pacing has tests of its own.
        seams().showEveryMs = 0;
        // The window is never shown here, yet each test looks at what it shows.
        seams().deferWhileHidden = false;
        form->fileSys = std::make_unique<FileSys>();
        if (monitor) form->nextViewer = Module1::SetClipboardViewer(monitor.get(), form.get());
        form->prevWndProc = Shell::setWindowProc(form.get(), &Module1::funWndProc);
    }
    void closeWindow() {
        if (!form) return;
        Shell::setWindowProc(form.get(), form->prevWndProc);
        if (monitor) Module1::ChangeClipboardChain(monitor.get(), form.get(), form->nextViewer);
        form.reset();
    }

    Through through_;
};
