// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>
#include <functional>

// A history list whose selection handling runs whenever its selected position is set, by the
// user or by code, even when the position does not change. Each entry can tell what it holds in
// a tooltip, and a double-click or Return on an entry chooses it.
class HistoryList : public QListWidget {
    Q_OBJECT
public:
    explicit HistoryList(QWidget* parent = nullptr);

    void selectPosition(int row);

    // What the tooltip of a row says (plain text); no tooltip when empty or unset.
    std::function<QString(int row)> tipOf;

signals:
    void positionSet(int row);
    // A double-click or Return on the entry at row.
    void entryChosen(int row);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
