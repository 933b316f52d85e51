// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Layout tests run twice: with Qt's plain look and with the shipped skin.she applied, since a
// style sheet can grow a control past its design geometry or hide its text.
#include "desktop/Skin.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

enum class Look { Plain, Shipped };

inline void PrintTo(Look look, std::ostream* os) {
    *os << (look == Look::Plain ? "plain look" : "shipped skin");
}

inline std::string lookName(const ::testing::TestParamInfo<Look>& info) {
    return info.param == Look::Plain ? "PlainLook" : "ShippedSkin";
}

// The look for the lifetime of a test: the shipped style sheet on the whole application, or none.
class AppliedLook {
public:
    explicit AppliedLook(Look look) {
        if (look != Look::Shipped) return;
        QString error;
        EXPECT_TRUE(Shell::attachSkin(QStringLiteral(ZEPA_SOURCE_DIR "/resources/skin.she"), &error))
            << error.toStdString();
    }
    ~AppliedLook() { qApp->setStyleSheet(QString()); }
    AppliedLook(const AppliedLook&) = delete;
    AppliedLook& operator=(const AppliedLook&) = delete;
};

namespace LayoutChecks {

// Dark pixels of a control as it draws itself: its text and the dark parts of its frame.
inline int darkPixels(QWidget* w) {
    const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qAlpha(p) > 128 && qGray(p) < 140) ++dark;
        }
    return dark;
}

// The caption of a label, option button, button or combo box is not cut. A button's text fits in
// the room its look leaves; the others draw exactly as much text as with room to spare all around.
inline void expectTextFits(QWidget* w) {
    SCOPED_TRACE(w->objectName().toStdString());
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const QFontMetrics fm = b->fontMetrics();
        EXPECT_GE(room.width(), fm.horizontalAdvance(b->text()));
        EXPECT_GE(room.height(), fm.tightBoundingRect(b->text()).height());
        return;
    }
    // A combo box's text is drawn by its edit field (a frame that grows would add dark pixels).
    if (auto* c = qobject_cast<QComboBox*>(w)) w = c->lineEdit();
    if (!qobject_cast<QLabel*>(w) && !qobject_cast<QRadioButton*>(w) && !qobject_cast<QLineEdit*>(w)) return;
    const QRect placed = w->geometry();
    const int drawn = darkPixels(w);
    w->setGeometry(placed.adjusted(-12, -12, 12, 12));
    const int roomy = darkPixels(w);
    w->setGeometry(placed);
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(drawn, roomy);
}

// Visible sibling controls do not overlap, and none reaches past its parent's right or bottom
// edge (the design places some a pixel above or left of their parent's interior).
inline void expectNoOverlapOrOverhang(const QList<QWidget*>& controls) {
    for (QWidget* a : controls) {
        SCOPED_TRACE(a->objectName().toStdString());
        if (a->isHidden()) continue;
        const QRect room = a->parentWidget()->rect();
        EXPECT_LE(a->geometry().right(), room.right());
        EXPECT_LE(a->geometry().bottom(), room.bottom());
        for (QWidget* b : controls) {
            if (b == a || b->isHidden() || b->parentWidget() != a->parentWidget()) continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << "overlaps " << b->objectName().toStdString();
        }
    }
}

} // namespace LayoutChecks
