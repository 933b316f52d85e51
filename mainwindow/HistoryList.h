#pragma once

#include <QListWidget>

// A history list whose selection handling runs whenever its selected position is set, by the
// user or by code, even when the position does not change.
class HistoryList : public QListWidget {
    Q_OBJECT
public:
    explicit HistoryList(QWidget* parent = nullptr) : QListWidget(parent) {
        // Every label is one line in one font: without this, each capture measured every label.
        setUniformItemSizes(true);
        connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0) emit positionSet(row);
        });
    }

    void selectPosition(int row) {
        if (row == currentRow()) {
            if (row >= 0) emit positionSet(row);
            return;
        }
        setCurrentRow(row);
    }

signals:
    void positionSet(int row);
};
