// SPDX-License-Identifier: GPL-3.0-or-later
// What one keystroke in the find box costs with 100 texts and 100 pictures: the filter over the
// whole texts and the refill of the results list, per key, as a user types words.
// Run: build/bench_find [all10mb]  (default: texts of 10 MB, 1 MB, 100 kB, 10 kB and 1 kB, twenty of
// each; all10mb: every text 10 MB, 2 GB of memory)
#include "FakeClipboard.h"
#include "TestSettings.h"

#include "files/FileWriter.h"
#include "history/ArchiveWriter.h"
#include "history/ClipHistory.h"
#include "mainwindow/FindBox.h"
#include "settings/RunningSettings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// Words of ordinary text, Chinese and Latin, so that a letter is found early in most texts.
QString filler(qsizetype chars, QRandomGenerator& random) {
    static const QStringList words = {
        QStringLiteral("剪贴板"), QStringLiteral("history"), QStringLiteral("文本"),
        QStringLiteral("the"),    QStringLiteral("picture"), QStringLiteral("数据"),
        QStringLiteral("copy"),   QStringLiteral("line"),    QStringLiteral("保存")};
    QString text;
    text.reserve(chars + 16);
    while (text.size() < chars) {
        text += words[random.bounded(static_cast<int>(words.size()))];
        text += random.bounded(12) == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return text;
}

struct Typed {
    QString word;
    const char* what;
};
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool all10 = argc > 1 && QByteArray(argv[1]) == "all10mb";
    QTemporaryDir tmp;
    Running::appFolder = tmp.path();
    QDir().mkpath(Running::imageCacheFolder());

    FakeClipboard clip;
    FileWriter files;
    ArchiveWriter archive(files);
    ClipHistory history(clip, archive, testSettings());
    QRandomGenerator random(21);
    const qsizetype sizes[] = {10'000'000, 1'000'000, 100'000, 10'000, 1'000};
    qint64 total = 0;
    for (int i = 0; i < 100; ++i) {
        QString text = filler(all10 ? sizes[0] : sizes[i % 5], random);
        // A few texts hold a rare word near their end, one near its start.
        if (i % 17 == 3) text += QStringLiteral(" zephyrine");
        if (i == 50) text.prepend(QStringLiteral("zephyrine "));
        total += text.size();
        history.addText(text);
    }
    // Pictures are found by their size alone; their pixels never enter the search.
    for (int i = 0; i < 100; ++i)
        history.addPicture(QImage(8 + i, 5 + i % 7, QImage::Format_RGB32));
    std::printf("texts: 100, %.0f MB of characters; pictures: 100\n", total * 2 / 1e6);

    FindBox box(nullptr);
    box.resize(420, 300);
    box.open(history);
    QApplication::processEvents();

    const Typed typed[] = {
        {QStringLiteral("zephyrine"), "a rare word (in 6 texts, found near their ends)"},
        {QStringLiteral("history"), "a common word"},
        {QStringLiteral("剪贴板"), "a Chinese word"},
        {QStringLiteral("qqqq"), "a word found nowhere (every text read to its end)"},
        {QStringLiteral("12x9"), "a picture size"},
    };
    // Keys come every 120 ms, as from a quick typist. A key's cost is what the window spends on
    // it before it can take the next event; the results come from the search thread, and how long
    // after the word's last key they were on show is reported beside it.
    std::vector<double> everyKey;
    auto wait = [](const std::function<bool()>& until, qint64 ms) {
        QElapsedTimer t;
        t.start();
        while (!until() && t.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
    };
    for (const Typed& t : typed) {
        box.query()->clear();
        wait([&box] { return box.settled(); }, 60000);
        double longest = 0;
        QElapsedTimer sinceKey;
        for (qsizetype n = 1; n <= t.word.size(); ++n) {
            QElapsedTimer step;
            step.start();
            box.query()->setText(t.word.left(n)); // one key, as the line edit takes it
            QApplication::processEvents();
            const double ms = step.nsecsElapsed() / 1e6;
            longest = std::max(longest, ms);
            everyKey.push_back(ms);
            sinceKey.start();
            if (n < t.word.size()) wait([] { return false; }, 120);
        }
        wait([&box] { return box.settled(); }, 60000);
        std::printf("%-10s %-52s longest key %6.2f ms; results %6.1f ms after the last key, %lld found\n",
                    t.word.toUtf8().constData(), t.what, longest, sinceKey.nsecsElapsed() / 1e6,
                    static_cast<long long>(box.hits().size()));
    }
    std::sort(everyKey.begin(), everyKey.end());
    std::printf("keys: %zu, median %.2f ms, longest %.2f ms\n", everyKey.size(),
                everyKey[everyKey.size() / 2], everyKey.back());
    history.outbox().waitForDone();
    return 0;
}
