#pragma once

#include "FakeClipboard.h"
#include "history/ArchiveWriter.h"
#include "history/ClipHistory.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/PictureBox.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/frmMain.h"
#include "settings/FileSys.h"
#include "settings/RunningSettings.h"
#include "shell/ClipboardMonitor.h"
#include "shell/FileWriter.h"
#include "shell/MessageBox.h"
#include "shell/Platform.h"
#include "shell/WindowHook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A main window wired as at start-up, in a temporary application folder whose name has blanks,
// with a clipboard double behind the monitor, a fixed clock and every message box recorded.
class CommandsFixture : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    FakeClipboard clip;
    FileWriter files;
    ArchiveWriter archive{files};
    std::unique_ptr<ClipHistory> model;
    std::unique_ptr<ClipboardMonitor> monitor;
    std::unique_ptr<frmMain> form;
    QList<Shell::ShownMessage> messages;

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        Module1::appFolder = tmp.path() + QStringLiteral("/app folder");
        ASSERT_TRUE(QDir().mkpath(Module1::imageCacheFolder()));
        Module1::txtPath = Module1::appFolder + QStringLiteral("/data/text");
        Module1::imgPath = Module1::appFolder + QStringLiteral("/data/image");
        Module1::autoSave = false;
        Shell::setClock([] { return QDateTime(QDate(2010, 7, 17), QTime(15, 30, 45)); });
        Shell::setMessageHook([this](const Shell::ShownMessage& m) { messages << m; });
        monitor = std::make_unique<ClipboardMonitor>(&clip);
        model = std::make_unique<ClipHistory>(clip, archive);
        form = std::make_unique<frmMain>(*model);
        form->fileSys = std::make_unique<FileSys>();
        form->nextViewer = Module1::SetClipboardViewer(form.get());
        form->prevWndProc = Shell::setWindowProc(form.get(), &Module1::funWndProc);
    }

    void TearDown() override {
        settle();
        Shell::setWindowProc(form.get(), form->prevWndProc);
        Module1::ChangeClipboardChain(form.get(), form->nextViewer);
        form.reset();
        monitor.reset();
        model.reset();
        Shell::setClock({});
        Shell::setMessageHook({});
    }

    ClipHistory& history() { return *model; }

    // Lets the monitor deliver what the clipboard double announced, and the archive writes that
    // run off the UI thread finish.
    void settle() {
        QCoreApplication::processEvents();
        if (model) model->outbox().waitForDone();
    }

    // Another program copies a text / a picture.
    void copyText(const QString& text) {
        clip.offerText(text);
        emit clip.changed();
        settle();
    }
    void copyPicture(const QImage& picture) {
        clip.offerImage(picture);
        emit clip.changed();
        settle();
    }
    static QImage picture(QColor colour, int width = 5, int height = 4) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // A folder path that cannot be created, even by root: it lies below a regular file.
    QString uncreatableFolder() {
        const QString file = tmp.path() + QStringLiteral("/plain file");
        QFile f(file);
        if (!f.exists() && f.open(QIODevice::WriteOnly)) f.close();
        return file + QStringLiteral("/archive");
    }

    static QStringList filesIn(const QString& folder, const QString& pattern) {
        return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
    }
    static QStringList listLabels(const HistoryList& list) {
        QStringList labels;
        for (int i = 0; i < list.count(); ++i)
            labels << list.item(i)->text();
        return labels;
    }
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
