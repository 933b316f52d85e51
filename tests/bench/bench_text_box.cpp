// SPDX-License-Identifier: GPL-3.0-or-later
// How long showing a 50 MB text blocks the event loop, and what one key costs afterwards with
// its write-back. Run: build/bench_text_box [lines|giant|wide]
#include "WidgetInput.h"
#include "mainwindow/TextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString kind = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("lines");
    const qsizetype size = 50 * 1024 * 1024 / 2; // 50 MB in memory (UTF-16)
    QString text;
    if (kind == QLatin1String("lines")) {
        const QString line = QStringLiteral("剪贴板历史 line of text 0123456789 abcdefghij\n");
        text.reserve(size + line.size());
        while (text.size() < size)
            text += line;
    } else {
        text = QString(size, QLatin1Char('x'));
        for (qsizetype i = 0; i < size; i += 7)
            text[i] = QLatin1Char(' ');
        if (kind == QLatin1String("wide")) // lines of 90,000 characters
            for (qsizetype i = 90000; i < size; i += 90000)
                text[i] = QLatin1Char('\n');
    }

    TextBox box;
    box.resize(415, 340);
    box.setLineWrapMode(QPlainTextEdit::NoWrap);
    box.show();
    QApplication::processEvents();

    QElapsedTimer all, step;
    all.start();
    step.start();
    box.setText(text);
    box.repaint();
    const qint64 first = step.elapsed();
    box.loadRest(); // the user turns to the box: the rest goes in
    qint64 longest = 0;
    int turns = 0;
    while (box.loading()) {
        step.restart();
        QApplication::processEvents();
        longest = std::max(longest, step.elapsed());
        ++turns;
    }
    const qint64 loaded = all.elapsed();

    box.moveCursor(QTextCursor::End);
    step.restart();
    WidgetInput::type(&box, QStringLiteral("a"));
    const qsizetype written = box.text().size(); // what the write-back reads
    box.repaint();
    const qint64 key = step.elapsed();

    std::printf("%s, %lld characters: first screen %lld ms; then %d turns of the event loop, the longest "
                "%lld ms; all in after %lld ms; one key with its write-back %lld ms (%lld characters); "
                "read-only %s\n",
                qPrintable(kind), static_cast<long long>(text.size()), static_cast<long long>(first), turns,
                static_cast<long long>(longest), static_cast<long long>(loaded), static_cast<long long>(key),
                static_cast<long long>(written), box.isReadOnly() ? "yes" : "no");
    return 0;
}
