// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// An editable combo box that tells a picked item apart from typed text. Qt also announces an
// item as activated when typing that ends (Return, leaving the field) matches it; itemChosen
// fires only for an item picked from the list, with the arrow keys or the wheel.
class ChoiceBox : public QComboBox {
    Q_OBJECT
public:
    explicit ChoiceBox(QWidget* parent = nullptr);

signals:
    void itemChosen(int index);

private:
    bool finishingEdit_ = false;
};
