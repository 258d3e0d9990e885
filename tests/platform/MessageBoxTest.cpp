// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A message box stands over the window it concerns and blocks that window
// alone: the program's other windows still take the player's clicks.

#include "platform/MessageBox.h"

#include "WaitUntil.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A window with one button that counts its clicks.
struct ClickableWindow
{
    ClickableWindow(const QPoint &at)
    {
        window.setGeometry(QRect(at, QSize(200, 100)));
        button.setGeometry(10, 10, 100, 40);
        QObject::connect(&button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
    }
    // Through the window system, as a player's click comes: a window that a
    // modal box blocks never sees it.
    void click() { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 30)); }

    QWidget window;
    QPushButton button {&window};
    int clicks = 0;
};

TEST(MessageBox, BlocksItsOwnWindowAloneAndNotTheProgram)
{
    const std::pair<const char *, std::function<QMessageBox *(QWidget *)>> boxes[] = {
        {"message box", [](QWidget *over) { return showMessageBox(QString(), QStringLiteral("Текст"), over); }},
        {"error box", [](QWidget *over) { return showErrorBox(QStringLiteral("Ошибка"), over); }},
    };
    for (const auto &[name, open] : boxes) {
        SCOPED_TRACE(name);
        ClickableWindow owner(QPoint(0, 0));
        ClickableWindow other(QPoint(300, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner.window, HangMs()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other.window, HangMs()));

        QMessageBox *box = open(&owner.window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box, HangMs()));
        EXPECT_EQ(box->parentWidget(), &owner.window);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        owner.click();
        other.click();
        EXPECT_EQ(owner.clicks, 0) << "the box's own window took a click";
        EXPECT_EQ(other.clicks, 1) << "another window of the program was blocked";

        QPointer<QMessageBox> closing(box);
        box->close();
        // It deletes itself once closed, and the window is free again.
        ASSERT_TRUE(WaitUntil([&] { return closing.isNull(); }));
        owner.click();
        EXPECT_EQ(owner.clicks, 1);
    }
}

}  // namespace
