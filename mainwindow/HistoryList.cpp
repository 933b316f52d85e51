// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/HistoryList.h"
#include "mainwindow/OwnBackground.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolTip>

namespace {
// Rows take the size of the last label, measured again at every row added (a text layout, most
// of a relayout's cost). Labels are a word and a number, and digits share one width in the fonts
// of a desktop (numbers line up in columns), so a label is measured once per length.
class LabelDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QString shape = index.data(Qt::DisplayRole).toString();
        for (QChar& c : shape)
            if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) c = QLatin1Char('0');
        if (!measured_ || shape != shape_ || option.font != font_ || option.state != state_ ||
            option.features != features_ || option.decorationSize != decorationSize_ ||
            !index.data(Qt::DecorationRole).isNull()) {
            size_ = QStyledItemDelegate::sizeHint(option, index);
            shape_ = shape;
            font_ = option.font;
            state_ = option.state;
            features_ = option.features;
            decorationSize_ = option.decorationSize;
            measured_ = true;
        }
        return size_;
    }

    // A new look (style sheet, font) measures anew.
    void forget() { measured_ = false; }

private:
    mutable bool measured_ = false;
    mutable QString shape_;
    mutable QFont font_;
    mutable QStyle::State state_;
    mutable QStyleOptionViewItem::ViewItemFeatures features_;
    mutable QSize decorationSize_;
    mutable QSize size_;
};
} // namespace

HistoryList::HistoryList(QWidget* parent) : QListWidget(parent) {
    // Every label is one line in one font: without this, each capture measured every label.
    setUniformItemSizes(true);
    setItemDelegate(new LabelDelegate(this));
    // Each scroll asked the X server where the pointer is (a round trip at every showing of a
    // capture), only to move the hover mark when the rows slide under a pointer resting on them.
    if (disconnect(verticalScrollBar(), SIGNAL(valueChanged(int)), this,
                   SLOT(verticalScrollbarValueChanged(int)))) {
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int value) {
            if (viewport()->underMouse()) verticalScrollbarValueChanged(value);
        });
    }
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
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::Polish:
        if (auto* labels = dynamic_cast<LabelDelegate*>(itemDelegate())) labels->forget();
        break;
    default:
        break;
    }
    const bool handled = QListWidget::event(event);
    OwnBackground::follow(*this, *event);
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
