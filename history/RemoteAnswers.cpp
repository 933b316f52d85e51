// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/RemoteAnswers.h"

namespace RemoteAnswers {

namespace {
constexpr int kListedChars = 60;

// An answer's status line: the status, one space, then the message in UTF-8; failure(4, "x") gives
// "4 x\n", which parse splits back at that first space.
QByteArray failure(int status, const QString& message) {
    return QByteArray::number(status) + ' ' + message.toUtf8() + '\n';
}
} // namespace

// Picture lines end in an empty fourth field, so every line has four tab-separated fields; a
// text's size counts UTF-8 bytes, not characters.
QByteArray listing(const ClipHistory& history) {
    QByteArray out;
    for (const int number : EntryIndex::numbers(history.txt())) {
        const QString text = history.text(number);
        out += EntryIndex::label({ClipHistory::Kind::Texts, number}).toUtf8() + "\ttext\t" +
               QByteArray::number(text.toUtf8().size()) + '\t' +
               EntryIndex::firstLine(text, kListedChars).toUtf8() + '\n';
    }
    for (const int number : EntryIndex::numbers(history.img())) {
        out += EntryIndex::label({ClipHistory::Kind::Pictures, number}).toUtf8() + "\tpicture\t" +
               EntryIndex::sizeText(history.pictureSize(number)).toUtf8() + "\t\n";
    }
    return out;
}

QByteArray answer(const ClipHistory& history, const QByteArray& line,
                  const std::function<void(const EntryIndex::Entry&)>& copy) {
    // Only the exact line "list" lists; anything else needs a space between command and label.
    if (line == "list") return "0\n" + listing(history);
    // Split at the first space, so a label may hold spaces: "copy my label" gives the label "my
    // label". Without a space left(-1) gives the whole line, which the check below rejects.
    const qsizetype blank = line.indexOf(' ');
    const QByteArray command = line.left(blank);
    if (blank < 0 || (command != "print" && command != "copy"))
        return failure(RemoteAnswers::kExitUsage, QStringLiteral("未知的命令 unknown command"));
    const QString label = QString::fromUtf8(line.mid(blank + 1));
    const auto entry = EntryIndex::byLabel(history, label);
    if (!entry)
        return failure(RemoteAnswers::kExitUnknownLabel,
                       QStringLiteral("没有这个标签 no entry labelled ") + label);
    // Copy answers success once the label is found, with or without a copy callback.
    if (command == "copy") {
        if (copy) copy(*entry);
        return "0\n";
    }
    if (entry->kind != ClipHistory::Kind::Texts)
        return failure(RemoteAnswers::kExitNotText,
                       label + QStringLiteral(" 是图片, 不能输出 is a picture: use --copy"));
    return "0\n" + history.text(entry->number).toUtf8();
}

Reply parse(const QByteArray& answer) {
    Reply reply;
    const qsizetype end = answer.indexOf('\n');
    if (end < 0) {
        reply.err = "zepaclip: 正在运行的剪贴板没有回答 the running copy gave no answer\n";
        return reply;
    }
    const QByteArray head = answer.left(end);
    const qsizetype blank = head.indexOf(' ');
    bool ok = false;
    // The status is the number before the first space, or the whole head when it has none; "4 no
    // entry" gives 4, and the rest goes to standard error behind the prefix.
    reply.status = head.left(blank < 0 ? head.size() : blank).toInt(&ok);
    if (!ok) {
        reply.status = 1;
        reply.err = "zepaclip: 正在运行的剪贴板没有回答 the running copy gave no answer\n";
        return reply;
    }
    // Everything after the first line goes to standard output as it came.
    if (reply.status == 0)
        reply.out = answer.mid(end + 1);
    else
        reply.err = "zepaclip: " + head.mid(blank + 1) + '\n';
    return reply;
}

} // namespace RemoteAnswers
