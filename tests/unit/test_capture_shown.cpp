// SPDX-License-Identifier: GPL-3.0-or-later
// Texts and pictures alike: how the main window lists and shows a history that wraps, and one
// that is archived whole.
#include "CaptureFixture.h"
#include "TestSettings.h"

using namespace Module1;
using namespace Running;

namespace {
QString t(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

enum class ShownKind { Texts, Pictures };

class CaptureShown : public CaptureFixture, public ::testing::WithParamInterface<ShownKind> {
protected:
    bool texts() const { return GetParam() == ShownKind::Texts; }
    HistoryList* list() const { return texts() ? form->lstTxt : form->lstImg; }
    QString label(int number) const {
        return (texts() ? t("文本") : t("图像")) + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    }
    static QString numbered(int i) { return QStringLiteral("text %1").arg(i); }
    // Entries from..to of a series: numbered texts, or pictures of their own shade.
    void copySeries(int from, int to) {
        for (int i = from; i <= to; ++i) {
            if (texts())
                copyText(numbered(i));
            else
                copyPicture(solid(shade(i)));
        }
    }
    // One entry after a series: a text the series had (taken all the same), or a black picture.
    void copyAnother() {
        if (texts())
            copyText(numbered(99));
        else
            copyPicture(solid(Qt::black));
    }
    void expectAnotherShown() {
        if (texts())
            EXPECT_EQ(form->txtMain->text(), numbered(99));
        else
            EXPECT_EQ(form->imgMain->picture().pixelColor(0, 0), QColor(Qt::black));
    }
    void expectBoxesEmpty() {
        if (texts()) {
            EXPECT_TRUE(form->txtMain->text().isEmpty());
        } else {
            EXPECT_TRUE(form->imgMain->picture().isNull());
            EXPECT_TRUE(form->imgBak->picture().isNull());
        }
    }
};

TEST_P(CaptureShown, AfterAWrapTheFirstLabelOfTheNumberIsSelected) {
    copySeries(0, 99);
    EXPECT_EQ(list()->item(99)->text(), label(99));

    copyAnother();
    ASSERT_EQ(list()->count(), 101);
    EXPECT_EQ(list()->item(100)->text(), label(0));
    EXPECT_EQ(list()->currentRow(), 0);
    expectAnotherShown();
    if (texts()) {
        EXPECT_EQ(form->curTextIdx, 0);
    }

    // Many wraps later the list just grows.
    copySeries(1000, 1249);
    EXPECT_EQ(list()->count(), 351);
    EXPECT_EQ(list()->currentRow(), 50);
    EXPECT_TRUE(messages.empty());
}

TEST_P(CaptureShown, AnArchivedHistoryLeavesAnEmptyListAndBoxes) {
    autoSave = true;
    copySeries(0, 99);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(list()->count(), 0);
    expectBoxesEmpty();

    copyAnother();
    EXPECT_EQ(labels(list()), QStringList{label(0)});
    expectAnotherShown();
}

INSTANTIATE_TEST_SUITE_P(, CaptureShown, ::testing::Values(ShownKind::Texts, ShownKind::Pictures),
                         [](const ::testing::TestParamInfo<ShownKind>& kind) {
                             return std::string(kind.param == ShownKind::Texts ? "Texts" : "Pictures");
                         });
