// SPDX-License-Identifier: GPL-3.0-or-later
// What showing a capture repaints: the viewports of the lists and the text box paint their own
// flat background under a style sheet (the same pixels as the box behind would give), and the
// history lists size their rows as a plain list does, in every font and look.
#include "LayoutChecks.h"
#include "history/EntryLabels.h"
#include "mainwindow/HistoryList.h"
#include "mainwindow/OwnBackground.h"
#include "mainwindow/TextBox.h"

#include <QListWidget>
#include <QScrollBar>

namespace {
QImage shot(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The one pixel at each corner of the viewport lies on the rounded frame: a see-through viewport
// shows the frame's softened corner there, one that fills itself its own colour (as a selected
// first row always did).
QImage withoutCorners(QImage image, const QAbstractScrollArea& area) {
    const QRect v = area.viewport()->geometry();
    for (const QPoint& p : {v.topLeft(), v.topRight(), v.bottomLeft(), v.bottomRight()})
        image.setPixel(p, qRgb(255, 0, 255));
    return image;
}
} // namespace

TEST(OwnBackground, UnderTheShippedSkinTheViewportsFillThemselvesWithTheSamePixels) {
    const AppliedLook look(Look::Shipped);
    HistoryList list;
    list.resize(120, 200);
    list.addItems({QStringLiteral("文本00"), QStringLiteral("文本01"), QStringLiteral("文本02")});
    list.setCurrentRow(1);
    TextBox box;
    box.resize(300, 200);
    box.setText(QStringLiteral("第一行\nsecond line"));
    for (QAbstractScrollArea* area :
         {static_cast<QAbstractScrollArea*>(&list), static_cast<QAbstractScrollArea*>(&box)}) {
        SCOPED_TRACE(area->metaObject()->className());
        area->ensurePolished();
        ASSERT_TRUE(OwnBackground::viewportFillsItself(*area));
        const QImage filled = shot(*area);
        // As the style sheet left it: see-through, the box's white showing through.
        area->viewport()->setAutoFillBackground(false);
        EXPECT_EQ(withoutCorners(shot(*area), *area), withoutCorners(filled, *area));
    }
}

TEST(OwnBackground, AnyOtherBackgroundIsLeftToTheStyleSheet) {
    const AppliedLook look(Look::Shipped);
    HistoryList list;
    list.resize(120, 200);
    list.ensurePolished();
    ASSERT_TRUE(OwnBackground::viewportFillsItself(list));
    // A new skin while the window is open: the box is painted by the style sheet again.
    for (const char* sheet :
         {"QListWidget { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 #ccc); }",
          "QListWidget { background: rgba(255, 255, 255, 128); }",
          "QListWidget { background: transparent; }"}) {
        SCOPED_TRACE(sheet);
        qApp->setStyleSheet(QString::fromUtf8(sheet));
        EXPECT_FALSE(OwnBackground::viewportFillsItself(list));
        HistoryList fresh;
        fresh.ensurePolished();
        EXPECT_FALSE(OwnBackground::viewportFillsItself(fresh));
    }
}

// Labels are measured once per length; the rows must still be what a plain list makes of them.
TEST(HistoryListRows, AreSizedAsAPlainListSizesThemInEveryFontAndLook) {
    for (const Look kind : {Look::Plain, Look::Shipped}) {
        SCOPED_TRACE(kind == Look::Plain ? "plain look" : "shipped skin");
        const AppliedLook look(kind);
        HistoryList ours;
        QListWidget plain;
        plain.setUniformItemSizes(true);
        for (QListWidget* list : {static_cast<QListWidget*>(&ours), &plain})
            list->resize(140, 300);
        for (const int pointSize : {9, 20}) {
            QFont font = plain.font();
            font.setPointSize(pointSize);
            ours.setFont(font);
            plain.setFont(font);
            // Rows added one by one, as captures come, across a change in the number of digits.
            for (int n = ours.count(); n < 12 * pointSize; ++n) {
                ours.addItem(Module1::funTxtLabel(n));
                plain.addItem(Module1::funTxtLabel(n));
                ours.setCurrentRow(n);
                plain.setCurrentRow(n);
            }
            const int last = plain.count() - 1;
            EXPECT_EQ(ours.visualItemRect(ours.item(last)), plain.visualItemRect(plain.item(last)))
                << "point size " << pointSize;
            EXPECT_EQ(ours.verticalScrollBar()->maximum(), plain.verticalScrollBar()->maximum());
        }
    }
}
