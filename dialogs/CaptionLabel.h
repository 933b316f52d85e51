// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QRect>

// A caption at its design place. The design gives it the height of one line of a 9-point bitmap
// font; the glyphs of today's CJK fonts are taller, so the label grows as far as its text needs,
// about the same middle line, rather than cut the tops and bottoms off.
class CaptionLabel : public QLabel {
public:
    CaptionLabel(const QString& text, const QRect& design, QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fit();

    QRect design_;
};
