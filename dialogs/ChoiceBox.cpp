// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ChoiceBox.h"

#include <QLineEdit>

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {
    auto* field = new QLineEdit(this);
    // Slots run in the order they were connected: the combo box connects its own end-of-edit
    // handler inside setLineEdit, so these two bracket it.
    connect(field, &QLineEdit::editingFinished, this, [this] { finishingEdit_ = true; });
    setLineEdit(field);
    connect(field, &QLineEdit::editingFinished, this, [this] { finishingEdit_ = false; });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!finishingEdit_) emit itemChosen(index);
    });
    // A plain field: typing neither completes a name nor adds an item.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
}
