// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptureFixture.h"
#include "WidgetInput.h"

#include "mainwindow/FindBox.h"

#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

class FindBoxTest : public CaptureFixture {
protected:
    // Three texts and one 5×4 picture exist before the box opens, so an empty query lists four
    // entries.
    void SetUp() override {
        CaptureFixture::SetUp();
        copyText(QStringLiteral("alpha one"));
        copyText(QStringLiteral("beta two"));
        copyText(QStringLiteral("alpha three"));
        copyPicture(solid(Qt::red, QSize(5, 4)));
        form->show();
        form->openFindBox();
    }
    // Types and waits for the search thread's results.
    void type(const QString& text) {
        form->findBox->query()->setText(text);
        // Polls in 10 ms slices for up to 5 s, because the results come from another thread.
        QDeadlineTimer limit(5000);
        while (!form->findBox->settled() && !limit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // A failed ASSERT returns only from this helper, but it still marks the test as failed.
        ASSERT_TRUE(form->findBox->settled());
    }
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < form->findBox->results()->count(); ++i)
            out << form->findBox->results()->item(i)->text();
        return out;
    }
    QLineEdit* query() const { return form->findBox->query(); }
};

TEST_F(FindBoxTest, TypingFiltersAndReturnSelectsTheEntryInItsPage) {
    EXPECT_TRUE(form->findBox->isVisible());
    // The query is in upper case and still matches the lower-case texts. The newer match is listed
    // first.
    type(QStringLiteral("ALPHA"));
    EXPECT_EQ(rows(),
              (QStringList{QStringLiteral("文本02  alpha three"), QStringLiteral("文本00  alpha one")}));
    // Down moves from the first result to the second, which is "alpha one".
    WidgetInput::key(query(), Qt::Key_Down);
    WidgetInput::key(query(), Qt::Key_Return);
    EXPECT_FALSE(form->findBox->isVisible());
    // "alpha one" is row 0 because it was the first text copied.
    EXPECT_EQ(form->lstTxt->currentRow(), 0);
    EXPECT_EQ(form->txtMain->text(), QStringLiteral("alpha one"));
    EXPECT_TRUE(clip.putTextValue.isNull()); // choosing is not copying

    // A picture: the page turns to the pictures.
    form->openFindBox();
    type(QStringLiteral("5x4"));
    WidgetInput::key(query(), Qt::Key_Return);
    EXPECT_TRUE(form->fmImg->isVisibleTo(form.get()));
    EXPECT_FALSE(form->fmTxt->isVisibleTo(form.get()));
    EXPECT_EQ(form->lstImg->currentRow(), 0);
}

// setText is called four times with no wait in between, so several searches are still running when
// Return comes.
TEST_F(FindBoxTest, ReturnRightAfterTypingActsOnWhatWasTyped) {
    // Typed faster than the search thread reports: Return waits for the query as typed.
    for (const char* q : {"a", "al", "alp", "alpha t"})
        form->findBox->query()->setText(QString::fromLatin1(q));
    WidgetInput::key(query(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(clip.putTextValue, QStringLiteral("alpha three"));
    // A late report of a search given up changes nothing.
    QCoreApplication::processEvents();
    // Only "alpha three" matches "alpha t". A stale result for "a" would have given three hits.
    EXPECT_EQ(form->findBox->hits().size(), 1);
}

TEST_F(FindBoxTest, ShiftReturnCopiesAndEscapeClosesWithoutEither) {
    type(QStringLiteral("two"));
    WidgetInput::key(query(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(clip.putTextValue, QStringLiteral("beta two"));
    EXPECT_FALSE(form->findBox->isVisible());

    clip.putTextValue = QString();
    const int row = form->lstTxt->currentRow();
    form->openFindBox();
    EXPECT_TRUE(query()->text().isEmpty()); // a fresh query each time
    // The four rows are the three texts and the picture.
    EXPECT_EQ(rows().size(), 4);
    type(QStringLiteral("alpha"));
    WidgetInput::key(query(), Qt::Key_Escape);
    EXPECT_FALSE(form->findBox->isVisible());
    // Escape leaves the list's current row as it was before the box opened.
    EXPECT_EQ(form->lstTxt->currentRow(), row);
    EXPECT_TRUE(clip.putTextValue.isNull());

    // Return with nothing found does nothing.
    form->openFindBox();
    type(QStringLiteral("nowhere"));
    WidgetInput::key(query(), Qt::Key_Return);
    EXPECT_TRUE(clip.putTextValue.isNull());
}

} // namespace
