// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/HistoryList.h"
#include "mainwindow/PlainViewport.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QTextDocument>
#include <QToolTip>

HistoryList::HistoryList(QWidget* parent) : QListWidget(parent) {
    // Every label is one line in one font: without this, each capture measured every label.
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) emit positionSet(row);
    });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit entryChosen(row(item)); });
}

void HistoryList::selectPosition(int row) {
    if (row == currentRow()) {
        if (row >= 0) emit positionSet(row);
        return;
    }
    setCurrentRow(row);
}

bool HistoryList::event(QEvent* event) {
    const bool handled = QListWidget::event(event);
    PlainViewport::follow(*this, *event);
    return handled;
}

bool HistoryList::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip || !tipOf) return QListWidget::viewportEvent(event);
    // Asked when shown, so a tooltip always tells what the entry holds now (texts are edited).
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString tip = index.isValid() ? tipOf(index.row()) : QString();
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // As plain text: an entry's "<b>" is shown, not obeyed.
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNoWrap), viewport(),
                           visualRect(index));
    }
    return true;
}

void HistoryList::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && currentRow() >= 0) {
        emit entryChosen(currentRow());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
