#include "mainwindow/TextBox.h"

namespace {
// A text document costs a few microseconds per block, so a text of a hundred thousand lines
// would take about half a second to show. Above this many lines, runs of lines share one block,
// separated by line separators: it looks and edits the same, and toPlainText() reads every
// separator back as a line feed, at the same character positions.
constexpr qsizetype kGroupLinesFrom = 10000;
constexpr int kLinesPerBlock = 16;

// Every line break the document would make (CR LF, CR, LF) becomes one character: a line
// feed at the end of each group, a line separator inside it.
QString groupLines(const QString& text) {
    QString out(text.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    const QChar* src = text.constData();
    const QChar* const end = src + text.size();
    int inGroup = 0;
    while (src != end) {
        const QChar c = *src++;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && src != end && *src == QLatin1Char('\n')) ++src;
            if (++inGroup == kLinesPerBlock) {
                inGroup = 0;
                *dst++ = QLatin1Char('\n');
            } else {
                *dst++ = QChar::LineSeparator;
            }
        } else {
            *dst++ = c;
        }
    }
    out.truncate(dst - out.constData());
    return out;
}
} // namespace

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (byCode_ > 0) return;
        edited_ = true;
        emit userEdited();
    });
}

void TextBox::setText(const QString& text) {
    if (!edited_ && text == shown_) return;
    ++byCode_;
    const qsizetype lines = text.count(QLatin1Char('\n')) + text.count(QLatin1Char('\r'));
    setPlainText(lines >= kGroupLinesFrom ? groupLines(text) : text);
    --byCode_;
    shown_ = text;
    edited_ = false;
}
