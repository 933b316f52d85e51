// SPDX-License-Identifier: GPL-3.0-or-later
// Tab stops every 8 average character widths of the box's font, whatever the font.
#include "LayoutChecks.h"
#include "dialogs/TextLook.h"
#include "mainwindow/TextBox.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// Where the text after one tab starts, measured from where the line starts.
qreal tabbedStart(QPlainTextEdit& box) {
    box.setPlainText(QStringLiteral("\tx"));
    QTextCursor c(box.document());
    const int left = box.cursorRect(c).left();
    c.setPosition(1);
    return box.cursorRect(c).left() - left;
}

class TabStops : public ::testing::TestWithParam<Look> {};

TEST_P(TabStops, FollowTheFontOfTheTextBox) {
    AppliedLook look(GetParam());
    TextBox box;
    box.resize(600, 200);
    box.show();
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    const struct {
        QString family;
        int points;
    } fonts[] = {{box.font().family(), 9}, {box.font().family(), 20}, {fixed, 12}, {fixed, 30}};
    for (const auto& f : fonts) {
        SCOPED_TRACE((f.family + QStringLiteral(" %1pt").arg(f.points)).toStdString());
        QFont font(f.family);
        font.setPointSize(f.points);
        setTextLook(box, font, Qt::black, Qt::white);
        const qreal expected = 8 * QFontMetricsF(box.font()).averageCharWidth();
        EXPECT_DOUBLE_EQ(box.tabStopDistance(), expected);
        // What the user sees: the text after a tab starts 8 characters in (to the pixel).
        EXPECT_NEAR(tabbedStart(box), expected, 1.5);
    }
}

TEST(TabStopsOfAPlainBox, FollowAFontSetLaterWithoutATextLook) {
    QPlainTextEdit box;
    keepTabStops(box);
    keepTabStops(box); // a second call keeps one follower
    QFont big = box.font();
    big.setPointSize(big.pointSize() * 3);
    box.setFont(big);
    EXPECT_DOUBLE_EQ(box.tabStopDistance(), 8 * QFontMetricsF(big).averageCharWidth());
    EXPECT_EQ(box.findChildren<QObject*>(QStringLiteral("zepaTabStops")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Looks, TabStops, ::testing::Values(Look::Plain, Look::Shipped), lookName);

} // namespace
