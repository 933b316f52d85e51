// SPDX-License-Identifier: GPL-3.0-or-later
// How long showing a 50 MB text blocks the event loop, and what a key costs afterwards with its
// write-back into a slot (CPU time per key, typed at the end, in the middle and at the start), and
// the peak memory of it all. Run: build/bench_text_box [lines|crlf|giant|wide]. `signature`
// instead removes a signature from every line of a 50 MB CR LF text as Ctrl+F does, and undoes it.
#include "WidgetInput.h"
#include "history/SignatureRemoval.h"
#include "mainwindow/TextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU per key for keys typed one after the other at one place (the first key included).
double perKey(TextBox& box, int keys) {
    const double start = cpuMs();
    for (int i = 0; i < keys; ++i)
        WidgetInput::type(&box, QStringLiteral("a"));
    return (cpuMs() - start) / keys;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString kind = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("lines");
    const qsizetype size = 50 * 1024 * 1024 / 2; // 50 MB in memory (UTF-16)
    QString text;
    if (kind == QLatin1String("lines") || kind == QLatin1String("crlf") ||
        kind == QLatin1String("signature")) {
        const QString line = QStringLiteral("剪贴板历史 line of text 0123456789 abcdefghij --sig") +
                             QLatin1String(kind == QLatin1String("lines") ? "\n" : "\r\n");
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

    if (kind == QLatin1String("signature")) {
        const QString original = box.text();
        double start = cpuMs();
        const QList<qsizetype> found = Module1::funSignatureMatches(box.text(), QStringLiteral("--sig"));
        box.removeEach(found, 5);
        const double removed = cpuMs() - start;
        const bool exact = box.text() == Module1::funRemoveSignature(original, QStringLiteral("--sig"));
        start = cpuMs();
        box.undo();
        const double undone = cpuMs() - start;
        std::printf(
            "signature, %lld characters, %lld matches: removed in %.0f ms CPU (%s), undone in %.0f ms "
            "CPU (%s)\n",
            static_cast<long long>(original.size()), static_cast<long long>(found.size()), removed,
            exact ? "exact" : "DIFFERS", undone, box.text() == original ? "exact" : "DIFFERS");
        return 0;
    }

    // The slot the edits go back to, as the main window keeps it: it lets go of the text before
    // the box changes it, and takes the changed text after, in the form the box keeps it.
    EditableText slot(text);
    text.clear();
    QObject::connect(&box, &TextBox::userEditing, [&slot] { slot = EditableText(); });
    QObject::connect(&box, &TextBox::userEdited, [&slot, &box] { slot = box.stored(); });
    constexpr int kKeys = 50;
    box.moveCursor(QTextCursor::End);
    const double atEnd = perKey(box, kKeys);
    QTextCursor middle = box.textCursor();
    middle.setPosition(box.document()->characterCount() / 2);
    box.setTextCursor(middle);
    const double inMiddle = perKey(box, kKeys);
    box.moveCursor(QTextCursor::Start);
    const double atStart = perKey(box, kKeys);
    box.repaint();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // What reading the slot back costs once (copy-back, save, find), after all those keys.
    const double readStart = cpuMs();
    const QString whole = slot.toString();
    const double readBack = cpuMs() - readStart;

    std::printf("%s, %lld characters: first screen %lld ms; then %d turns of the event loop, the longest "
                "%lld ms; all in after %lld ms; CPU per key with its write-back: %.3f ms at the end, %.3f ms "
                "in the middle, %.3f ms at the start (%d keys each; slot %lld characters, read back whole in "
                "%.0f ms); peak memory before that %ld MB; read-only %s\n",
                qPrintable(kind), static_cast<long long>(slot.size() - (box.isReadOnly() ? 0 : 3 * kKeys)),
                static_cast<long long>(first), turns, static_cast<long long>(longest),
                static_cast<long long>(loaded), atEnd, inMiddle, atStart, kKeys,
                static_cast<long long>(whole.size()), readBack, usage.ru_maxrss / 1024,
                box.isReadOnly() ? "yes" : "no");
    return 0;
}
