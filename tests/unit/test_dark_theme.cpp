// SPDX-License-Identifier: GPL-3.0-or-later
// The program's look under a dark desktop theme: the theme's palette reaches the application
// before any window, as a platform theme hands it over; the program's own style then decides.
#include "CaptureFixture.h"
#include "LayoutChecks.h"
#include "TestSettings.h"
#include "desktop/Skin.h"
#include "dialogs/frmOptions.h"
#include "mainwindow/TextBox.h"

#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <cmath>

namespace {

// Colours of a dark desktop theme (Adwaita dark as Qt's gtk3 theme reports it).
QPalette darkThemePalette() {
    QPalette p(QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xec));
    p.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    p.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::Text, QColor(0xee, 0xee, 0xec));
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xec));
    p.setColor(QPalette::Light, QColor(0x45, 0x45, 0x45));
    p.setColor(QPalette::Midlight, QColor(0x3e, 0x3e, 0x3e));
    p.setColor(QPalette::Mid, QColor(0x25, 0x25, 0x25));
    p.setColor(QPalette::Dark, QColor(0x1b, 0x1b, 0x1b));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    p.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    p.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    return p;
}

double luminance(QColor c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two colours as accessibility guidelines define it (1 to 21).
double contrast(QColor a, QColor b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The indicator of an option button as it draws itself.
QImage indicatorOf(QRadioButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect r = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
    return button->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
}

// The middle of an indicator: where a chosen button shows its dot.
QColor middleOf(const QImage& indicator) {
    return indicator.pixelColor(indicator.width() / 2, indicator.height() / 2);
}

// How many pixels of two pictures of one size differ clearly.
int clearlyDifferent(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 60) ++n;
    return n;
}

void expectChoiceVisible(QRadioButton* chosen, QRadioButton* other) {
    ASSERT_TRUE(chosen->isChecked());
    ASSERT_FALSE(other->isChecked());
    const QImage on = indicatorOf(chosen);
    const QImage off = indicatorOf(other);
    ASSERT_EQ(on.size(), off.size());
    EXPECT_GE(clearlyDifferent(on, off), on.width() * on.height() / 10)
        << "the chosen option button looks like the other";
    EXPECT_GE(contrast(middleOf(on), middleOf(off)), 3.0)
        << middleOf(on).name().toStdString() << " against " << middleOf(off).name().toStdString();
}

class DarkTheme : public CaptureFixture, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override {
        // A platform theme hands over a palette for the application and some for single kinds
        // of control, as Qt's gtk3 theme does.
        QApplication::setPalette(darkThemePalette());
        for (const char* kind :
             {"QAbstractButton", "QRadioButton", "QCheckBox", "QAbstractItemView", "QTextEdit",
              "QTextControl", "QLineEdit", "QMenu", "QMenuBar", "QLabel", "QGroupBox"})
            QApplication::setPalette(darkThemePalette(), kind);
        Shell::useOwnStyle(); // as at start-up, after the theme's palette is in
        look = std::make_unique<AppliedLook>(GetParam());
        CaptureFixture::SetUp();
        form->show();
    }
    void TearDown() override {
        CaptureFixture::TearDown();
        look.reset();
        Shell::useOwnStyle();
    }
    std::unique_ptr<AppliedLook> look;
};

TEST_P(DarkTheme, TheOptionsDialogShowsWhichOptionButtonIsChosen) {
    frmOptions d(testSettings(), form.get());
    d.show();
    // Both ways round: each state against the other.
    d.optClear->setChecked(true);
    expectChoiceVisible(d.optClear, d.optSave);
    d.optSave->setChecked(true);
    expectChoiceVisible(d.optSave, d.optClear);
}

TEST_P(DarkTheme, TheMainWindowKeepsItsLightBoxes) {
    const QImage shot = form->txtMain->viewport()->grab().toImage();
    EXPECT_GT(luminance(shot.pixelColor(shot.width() / 2, shot.height() / 2)), 0.6);
    const QImage list = form->grab().toImage();
    EXPECT_GT(luminance(list.pixelColor(2, list.height() / 2)), 0.5) << "the window's own background";
}

// The shipped skin draws the scroll bars itself: light on light boxes, with a thumb that stands out.
TEST_P(DarkTheme, TheTextBoxScrollBarThumbStandsOutFromItsTrack) {
    if (GetParam() != Look::Shipped) GTEST_SKIP() << "without the skin the scroll bars are Qt's own";
    QString many;
    for (int i = 0; i < 300; ++i)
        many += QStringLiteral("line %1\n").arg(i);
    copyText(many);
    QScrollBar* bar = form->txtMain->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.subControls = QStyle::SC_All;
    const QRect thumb =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    ASSERT_TRUE(groove.contains(thumb.center()));
    ASSERT_LT(thumb.bottom() + 4, groove.bottom()) << "no track left below the thumb";
    const QImage shot = bar->grab().toImage();
    const QColor thumbColour = shot.pixelColor(thumb.center());
    const QColor trackColour = shot.pixelColor(groove.center().x(), groove.bottom() - 2);
    EXPECT_GE(contrast(thumbColour, trackColour), 3.0)
        << thumbColour.name().toStdString() << " on " << trackColour.name().toStdString();
    EXPECT_GT(luminance(trackColour), 0.5) << "a dark track on the light box";
}

INSTANTIATE_TEST_SUITE_P(Looks, DarkTheme, ::testing::Values(Look::Plain, Look::Shipped), lookName);

} // namespace
