// SPDX-License-Identifier: GPL-3.0-or-later
// The piece table behind an edited text, checked against a plain QString through many random
// changes, with copies that share pieces and whole-text reads in between.
#include "history/EditableText.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Characters that are awkward elsewhere in the program; here each is just a character.
QString randomText(QRandomGenerator& random, qsizetype length) {
    static const char16_t kChars[] = {u'a', u'b', u'\r', u'\n', 0x2028, 0x2029, 0xFDD0, 0, 0xD83D, 0xDE00};
    QString out;
    for (qsizetype i = 0; i < length; ++i)
        out += QChar(kChars[random.bounded(static_cast<int>(std::size(kChars)))]);
    return out;
}

void expectSame(const EditableText& text, const QString& model) {
    ASSERT_EQ(text.size(), model.size());
    ASSERT_TRUE(text.equals(model));
    for (qsizetype i = 0; i < model.size(); i += 1 + model.size() / 16)
        ASSERT_EQ(text.at(i), model.at(i)) << i;
    if (!model.isEmpty()) {
        const qsizetype from = model.size() / 3;
        ASSERT_EQ(text.mid(from, model.size() / 2), model.mid(from, model.size() / 2));
    }
}

TEST(EditableText, RandomChangesMatchAPlainString) {
    for (quint32 seed = 1; seed <= 20; ++seed) {
        QRandomGenerator random(seed);
        QString model = randomText(random, random.bounded(200));
        EditableText text(model);
        EditableText shared = text; // a copy that keeps the text as it was
        const QString sharedModel = model;
        for (int step = 0; step < 400; ++step) {
            const auto size = static_cast<int>(model.size());
            // Mostly typing and deleting on near the last place, as keys do; sometimes anywhere.
            const int from = random.bounded(size + 1);
            const int removed = random.bounded(4) == 0 ? random.bounded(size - from + 1)
                                                       : std::min(size - from, random.bounded(3));
            const QString added =
                randomText(random, random.bounded(4) == 0 ? random.bounded(30) : random.bounded(2));
            model.replace(from, removed, added);
            text.replace(from, removed, added);
            if (step % 97 == 0) {
                ASSERT_EQ(text.toString(), model) << "seed " << seed << " step " << step;
            }
            ASSERT_NO_FATAL_FAILURE(expectSame(text, model)) << "seed " << seed << " step " << step;
        }
        EXPECT_EQ(text.toString(), model);
        EXPECT_EQ(shared.toString(), sharedModel) << "a copy changed with the text it was copied from";
    }
}

TEST(EditableText, EdgesAndOutOfRange) {
    EditableText text(QStringLiteral("abc"));
    text.replace(-5, 1, u"<");  // clamped to the start: "<bc"
    text.replace(100, 0, u">"); // clamped to the end
    text.replace(2, 100, u"");  // to the end
    EXPECT_EQ(text.toString(), QStringLiteral("<b"));
    EXPECT_EQ(text.mid(1, 100), QStringLiteral("b"));
    EXPECT_EQ(text.at(2), QChar());
    text.replace(0, 2, u"");
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(text.toString(), QString());
    text.replace(0, 0, u"new");
    EXPECT_EQ(text.toString(), QStringLiteral("new"));
}

TEST(EditableText, TypingOnAndWholeReadsKeepFewPieces) {
    // What keeps a key cheap: typing on grows one piece, and a whole read makes one piece again.
    EditableText text(QString(1000, QLatin1Char('x')));
    for (int i = 0; i < 100; ++i)
        text.replace(500 + i, 0, u"y");
    EXPECT_EQ(text.pieceCount(), 3);
    for (int i = 0; i < 50; ++i) // backspace over what was typed
        text.replace(599 - i, 1, u"");
    EXPECT_EQ(text.pieceCount(), 3);
    EditableText copy = text;
    const QString whole = copy.toString();
    EXPECT_EQ(whole, QString(500, QLatin1Char('x')) + QString(50, QLatin1Char('y')) +
                         QString(500, QLatin1Char('x')));
    EXPECT_EQ(text.pieceCount(), 1) << "the copy's read serves the text it shares pieces with";
    EXPECT_EQ(text.toString().constData(), whole.constData());
}

} // namespace
