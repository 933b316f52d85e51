#include "mainwindow/TextBox.h"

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
    setPlainText(text);
    --byCode_;
    shown_ = text;
    edited_ = false;
}
