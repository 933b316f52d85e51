// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CaptionLabel.h"

#include <QEvent>

CaptionLabel::CaptionLabel(const QString& text, const QRect& design, QWidget* parent)
    : QLabel(text, parent), design_(design) {
    fit();
}

void CaptionLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A style sheet sets the font when it polishes the label.
    if (event->type() == QEvent::FontChange) fit();
}

void CaptionLabel::fit() {
    const int extra = sizeHint().height() - design_.height();
    setGeometry(extra <= 0 ? design_ : design_.adjusted(0, -(extra / 2), 0, extra - extra / 2));
}
