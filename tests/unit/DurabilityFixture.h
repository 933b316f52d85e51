#pragma once

#include "FailingDisk.h"
#include "FakeClipboard.h"

#include "history/ArchiveWriter.h"
#include "history/ClipHistory.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/PictureBox.h"
#include "mainwindow/TextBox.h"
#include "mainwindow/frmMain.h"
#include "settings/RunningSettings.h"
#include "shell/ClipboardMonitor.h"
#include "shell/FileWriter.h"
#include "shell/MessageBox.h"
#include "shell/Platform.h"
#include "shell/WindowHook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A main window with the capture procedure installed, a clipboard double, a fixed clock, a
// temporary application folder (with no data folders yet) and a hook that records message boxes.
class DurabilityFixture : public ::testing::Test {
protected:
    static QDateTime fixedMoment() { return QDateTime(QDate(2010, 7, 17), QTime(15, 30, 45)); }
    static QString fixedStamp() { return QStringLiteral("20100717153045"); }

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        Module1::appFolder = tmp.path();
        Module1::txtPath = tmp.path() + QStringLiteral("/data/text");
        Module1::imgPath = tmp.path() + QStringLiteral("/data/image");
        Module1::autoSave = false;
        Shell::setClock(&fixedMoment);
        Shell::setMessageHook([this](const Shell::ShownMessage& m) { messages.push_back(m); });
        restart();
    }

    void TearDown() override {
        settle();
        if (form) Shell::setWindowProc(form.get(), &Shell::defaultWndProc);
        form.reset();
        model.reset();
        Shell::setMessageHook({});
        Shell::setClock({});
        Module1::autoSave = false;
    }

    // A fresh history and window, as after a start.
    void restart() {
        if (form) Shell::setWindowProc(form.get(), &Shell::defaultWndProc);
        form.reset();
        model = std::make_unique<ClipHistory>(clip, archive);
        form = std::make_unique<frmMain>(*model);
        form->showEveryMs = 0;
        Shell::setWindowProc(form.get(), &Module1::funWndProc);
    }
    ClipHistory& history() { return *model; }
    // Archives are written off the UI thread: waits until those started so far are done.
    void settle() {
        if (model) model->outbox().waitForDone();
    }

    // One clipboard change as the platform announces it.
    qintptr notice() { return Shell::sendMessage(form.get(), Shell::WM_DRAWCLIPBOARD, 0, 0); }
    void copyText(const QString& text) {
        clip.offerText(text);
        notice();
    }
    void copyImage(const QImage& image) {
        clip.offerImage(image);
        notice();
    }

    static QStringList labels(const HistoryList* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    static QImage solid(QColor colour, QSize size = QSize(4, 3)) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    QString path(const QString& relative) const { return tmp.path() + QLatin1Char('/') + relative; }
    QStringList filesIn(const QString& relative) const {
        return QDir(path(relative)).entryList(QDir::Files, QDir::Name);
    }
    // A regular file where a folder is expected, so creating a folder below it fails even for root.
    QString blockedFolder() {
        QFile block(path(QStringLiteral("block")));
        EXPECT_TRUE(block.open(QIODevice::WriteOnly));
        return path(QStringLiteral("block/sub"));
    }

    QTemporaryDir tmp;
    FakeClipboard clip;
    FailingDisk files; // writes through; a test makes its device fail
    ArchiveWriter archive{files};
    std::unique_ptr<ClipHistory> model;
    std::unique_ptr<frmMain> form;
    std::vector<Shell::ShownMessage> messages;
};
