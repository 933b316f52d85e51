// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModalDriver.h"
#include "desktop/MessageBox.h"
#include "desktop/WindowHook.h"

#include <QMessageBox>
#include <QWidget>
#include <gtest/gtest.h>
#include <new>

namespace {

qintptr answersSeven(Shell::WindowHandle, quint32, quintptr, qintptr) {
    return 7;
}
qintptr answersNine(Shell::WindowHandle, quint32, quintptr, qintptr) {
    return 9;
}

} // namespace

TEST(WindowHook, EachWindowHasItsOwnProcedureUntilTheDefaultIsPutBack) {
    QWidget one;
    QWidget two;
    EXPECT_EQ(Shell::setWindowProc(&one, &answersSeven), &Shell::defaultWndProc);
    EXPECT_EQ(Shell::setWindowProc(&two, &answersNine), &Shell::defaultWndProc);
    EXPECT_EQ(Shell::sendMessage(&one, Shell::WM_DRAWCLIPBOARD, 0, 0), 7);
    EXPECT_EQ(Shell::sendMessage(&two, Shell::WM_DRAWCLIPBOARD, 0, 0), 9);

    EXPECT_EQ(Shell::setWindowProc(&one, &answersNine), &answersSeven);
    EXPECT_EQ(Shell::setWindowProc(&one, &Shell::defaultWndProc), &answersNine);
    EXPECT_EQ(Shell::sendMessage(&one, Shell::WM_DRAWCLIPBOARD, 0, 0), 0);
    EXPECT_EQ(Shell::sendMessage(&two, Shell::WM_DRAWCLIPBOARD, 0, 0), 9);
    EXPECT_EQ(Shell::setWindowProc(nullptr, &answersSeven), nullptr);
    EXPECT_EQ(Shell::sendMessage(nullptr, Shell::WM_DRAWCLIPBOARD, 0, 0), 0);
}

// A window that goes with its procedure still installed takes the procedure along: a later
// window at the same address starts with the default one.
TEST(WindowHook, AProcedureGoesWithItsWindow) {
    alignas(QWidget) unsigned char place[sizeof(QWidget)];
    auto* gone = new (place) QWidget;
    Shell::setWindowProc(gone, &answersSeven);
    gone->~QWidget();

    auto* next = new (place) QWidget;
    EXPECT_EQ(Shell::sendMessage(next, Shell::WM_DRAWCLIPBOARD, 0, 0), 0);
    EXPECT_EQ(Shell::setWindowProc(next, &answersNine), &Shell::defaultWndProc);
    next->~QWidget();
}

// A logout while a box asks: the box closes as Escape would close it; a box that only tells
// something is left to the end of the process.
TEST(MessageBoxes, ClosingTheQuestionAnswersTheAskingBoxWithItsLastButton) {
    int answer = -2;
    whileModal(
        [&answer] {
            answer = Shell::askMessage(QMessageBox::Critical, QStringLiteral("还有数据"),
                                       {QStringLiteral("重试"), QStringLiteral("退出")});
        },
        [](QDialog&) { Shell::closeQuestion(); });
    EXPECT_EQ(answer, 1);

    bool stillOpen = false;
    whileModal([] { Shell::showMessage(QMessageBox::Information, QStringLiteral("只是告知")); },
               [&stillOpen](QDialog& box) {
                   Shell::closeQuestion();
                   stillOpen = box.isVisible();
                   box.accept();
               });
    EXPECT_TRUE(stillOpen);
}
