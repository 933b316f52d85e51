// SPDX-License-Identifier: GPL-3.0-or-later
// Text capture: what the history keeps and announces (on the model alone), and how the main
// window renders those notices.
#include "CaptureFixture.h"
#include "TestSettings.h"
#include "seams/Seams.h"

#include "history/ArchivePage.h"

#include "ModalDriver.h"
#include <QFile>

using namespace Module1;
using namespace Running;

namespace {
QString t(const char* s) {
    return QString::fromUtf8(s);
}
QString numbered(int i) {
    return QStringLiteral("text %1").arg(i);
}
} // namespace

class TextCapture : public HistoryFixture {
protected:
    void copyNumbered(int from, int to) {
        for (int i = from; i <= to; ++i)
            copyText(numbered(i));
    }
};

TEST_F(TextCapture, TextsAreNumberedAndListedInTurn) {
    copyText(t("你好 world"));
    EXPECT_EQ(notices, QStringList{t("text 0 at 0")});
    EXPECT_EQ(history().text(0), t("你好 world"));
    EXPECT_EQ(history().txt().count, 1);

    copyText(t("second"));
    EXPECT_EQ(notices, (QStringList{t("text 0 at 0"), t("text 1 at 1")}));
    EXPECT_EQ(history().text(1), t("second"));
    EXPECT_EQ(history().txt().count, 2);
}

TEST_F(TextCapture, OnlyARepeatOfTheNewestTextIsDropped) {
    const QString null; // a read that fails is taken as an empty text
    const struct {
        const char* name;
        QList<QString> copies;
        QStringList stored;
    } cases[] = {
        {"same text twice", {t("A"), t("A")}, {t("A")}},
        {"A B A", {t("A"), t("B"), t("A")}, {t("A"), t("B"), t("A")}},
        {"case matters", {t("abc"), t("ABC")}, {t("abc"), t("ABC")}},
        {"empty after non-empty", {t("x"), t("")}, {t("x"), t("")}},
        {"failed reads are empty texts", {t("x"), null, null}, {t("x"), t("")}},
        {"trailing space differs", {t("a"), t("a ")}, {t("a"), t("a ")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        for (const QString& text : c.copies)
            copyText(text);
        ASSERT_EQ(history().txt().count, c.stored.size());
        EXPECT_EQ(notices.size(), c.stored.size());
        for (int i = 0; i < c.stored.size(); ++i)
            EXPECT_EQ(history().text(i), c.stored[i]);
    }
}

TEST_F(TextCapture, AfterEmptyingTheSameTextIsTakenAgain) {
    copyText(t("A"));
    history().emptyTexts();
    ASSERT_EQ(history().txt().count, 0);
    EXPECT_EQ(notices.last(), t("emptied texts"));
    copyText(t("A"));
    EXPECT_EQ(notices.last(), t("text 0 at 0"));
    EXPECT_EQ(history().text(0), t("A"));
}

TEST_F(TextCapture, OverwriteWrapsTo00) {
    copyNumbered(0, 99);
    EXPECT_EQ(notices.last(), t("text 99 at 99"));
    EXPECT_EQ(history().text(99), numbered(99));
    EXPECT_EQ(history().txt().count, 0);
    EXPECT_TRUE(history().txt().wrapped);
    EXPECT_TRUE(filesIn(path(QStringLiteral("data/text"))).isEmpty()) << "overwrite mode archives nothing";

    // Right after the wrap the count is 0, so a repeat of the newest text is taken.
    copyText(numbered(99));
    EXPECT_EQ(notices.last(), t("text 0 at 100"));
    EXPECT_EQ(history().text(0), numbered(99));
    EXPECT_EQ(history().txt().count, 1);
    EXPECT_EQ(history().text(1), numbered(1)) << "the other slots are overwritten only in turn";

    // Many wraps later the next slot is still inside the slots and the positions just grow.
    copyNumbered(1000, 1249);
    EXPECT_EQ(history().txt().count, 51);
    EXPECT_EQ(notices.last(), t("text 50 at 350"));
    EXPECT_EQ(history().text(50), numbered(1249));
    EXPECT_TRUE(history().text(100).isEmpty());
    EXPECT_TRUE(archiveErrors.isEmpty());
}

TEST_F(TextCapture, AutoArchiveWritesThePageAndEmptiesTheHistory) {
    autoSave = true;
    copyNumbered(0, 98);
    EXPECT_TRUE(filesIn(path(QStringLiteral("data/text"))).isEmpty()) << "99 texts do not fill the history";
    copyText(numbered(99));

    ASSERT_EQ(filesIn(path(QStringLiteral("data/text"))), QStringList{fixedStamp() + QStringLiteral(".htm")});
    QFile page(path(QStringLiteral("data/text/") + fixedStamp() + QStringLiteral(".htm")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = page.readAll().split('\n');
    ASSERT_EQ(lines.size(), 103); // header, 100 entries, footer, and nothing after the last CR LF
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(lines[i + 1], numbered(i).toLatin1() + "<br><br>\r");
    EXPECT_TRUE(lines[102].isEmpty());

    EXPECT_TRUE(archiveErrors.isEmpty());
    EXPECT_EQ(notices.mid(99), (QStringList{t("text 99 at 99"), t("emptied texts")}));
    EXPECT_EQ(history().txt().count, 0);
    for (const QString& slot : history().texts())
        EXPECT_TRUE(slot.isEmpty()) << qPrintable(slot);

    // The next text starts again at 00, and the emptied history has no newest text to repeat.
    copyText(numbered(99));
    EXPECT_EQ(notices.last(), t("text 0 at 0"));
    EXPECT_EQ(history().text(0), numbered(99));
    EXPECT_EQ(history().txt().count, 1);

    // A second full history in the same second gets a page of its own.
    copyNumbered(200, 298);
    EXPECT_EQ(filesIn(path(QStringLiteral("data/text"))),
              (QStringList{fixedStamp() + QStringLiteral("-2.htm"), fixedStamp() + QStringLiteral(".htm")}));
}

// The same captures as the window shows them.
class TextCaptureShown : public CaptureFixture {};

TEST_F(TextCaptureShown, EachTextIsListedSelectedShownAndCurrent) {
    copyText(t("你好 world"));
    EXPECT_EQ(labels(form->lstTxt), QStringList{t("文本00")});
    EXPECT_EQ(form->lstTxt->currentRow(), 0);
    EXPECT_EQ(form->txtMain->text(), t("你好 world"));
    EXPECT_EQ(form->curTextIdx, 0);

    copyText(t("second"));
    EXPECT_EQ(labels(form->lstTxt), (QStringList{t("文本00"), t("文本01")}));
    EXPECT_EQ(form->lstTxt->currentRow(), 1);
    EXPECT_EQ(form->txtMain->text(), t("second"));
    EXPECT_EQ(form->curTextIdx, 1);
}

TEST_F(TextCaptureShown, CapturesThatStreamInAreShownTogetherAndTheFirstAtOnce) {
    seams().showEveryMs = 80;
    copyText(t("first"));
    EXPECT_EQ(labels(form->lstTxt), QStringList{t("文本00")});
    EXPECT_EQ(form->txtMain->text(), t("first"));

    // Right after a showing, captures wait for the next one; the history has them already.
    copyText(t("a"));
    copyText(t("b"));
    copyPicture(solid(Qt::blue));
    copyText(t("c"));
    EXPECT_EQ(labels(form->lstTxt), QStringList{t("文本00")});
    EXPECT_EQ(form->lstImg->count(), 0);
    EXPECT_EQ(form->txtMain->text(), t("first"));
    EXPECT_EQ(history().text(3), t("c"));

    ASSERT_TRUE(waitUntil([&] { return form->lstTxt->count() == 4; }, 2000));
    EXPECT_EQ(labels(form->lstTxt), (QStringList{t("文本00"), t("文本01"), t("文本02"), t("文本03")}));
    EXPECT_EQ(form->lstTxt->currentRow(), 3);
    EXPECT_EQ(form->txtMain->text(), t("c"));
    EXPECT_EQ(form->curTextIdx, 3);
    EXPECT_EQ(labels(form->lstImg), QStringList{t("图像00")});
    EXPECT_EQ(form->lstImg->currentRow(), 0);
    EXPECT_FALSE(form->imgMain->picture().isNull());

    // Entries emptied before they were shown never appear; later ones do.
    copyText(t("gone"));
    form->menuDelAllTxt_Click();
    copyText(t("kept"));
    ASSERT_TRUE(waitUntil([&] { return form->lstTxt->count() > 0; }, 2000));
    EXPECT_EQ(labels(form->lstTxt), QStringList{t("文本00")});
    EXPECT_EQ(form->txtMain->text(), t("kept"));
}

TEST_F(TextCaptureShown, WhileCapturesKeepComingTheyAreShownHalfAsOftenAndAfterAQuietSpellAtOnce) {
    seams().showEveryMs = 600;
    const auto pause = [](int ms) { waitUntil([] { return false; }, ms); };
    copyText(t("first"));
    copyText(t("a"));
    ASSERT_TRUE(waitUntil([&] { return form->lstTxt->count() == 2; }, 3000));

    // The last showing was of a capture that waited: one interval later is not enough now.
    pause(700);
    copyText(t("b"));
    EXPECT_EQ(form->lstTxt->count(), 2);
    EXPECT_EQ(form->txtMain->text(), t("a"));
    ASSERT_TRUE(waitUntil([&] { return form->lstTxt->count() == 3; }, 3000));
    EXPECT_EQ(form->txtMain->text(), t("b"));

    // Quiet for twice the interval: the next capture is shown at once again.
    pause(1300);
    copyText(t("c"));
    EXPECT_EQ(form->lstTxt->count(), 4);
    EXPECT_EQ(form->lstTxt->currentRow(), 3);
    EXPECT_EQ(form->txtMain->text(), t("c"));
}
