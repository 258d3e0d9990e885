// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A window centred by the program at each show: put back in the middle once
// should the window manager place it elsewhere right after, and left where
// it is after that, as a player's drag would leave it.

#include "platform/ScreenCenter.h"

#include "WaitUntil.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

// A failed comparison shows the place, not the object's bytes.
void PrintTo(const QPoint &point, std::ostream *out)
{
    *out << point.x() << "," << point.y();
}

namespace {

// Where the window's frame stands in the middle of the screen's free area.
QPoint Middle(const QWidget &window)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize frame = window.frameGeometry().size();
    return area.topLeft() + QPoint((area.width() - frame.width()) / 2, (area.height() - frame.height()) / 2);
}

TEST(ScreenCentre, APlacementElsewhereRightAfterTheShowIsOverruledOnce)
{
    QWidget window;
    window.resize(200, 100);
    centreWhenShown(&window);
    window.show();
    const QPoint middle = Middle(window);
    ASSERT_EQ(window.pos(), middle);

    // As a window manager that placed the window itself.
    window.move(3, 5);
    ASSERT_TRUE(WaitUntil([&] { return window.pos() == middle; }))
        << "left at " << testing::PrintToString(window.pos());

    // Once only: what moves it next (a player's drag) stands, even while the
    // program still watches the frame. Half a second is ten of its looks.
    window.move(3, 5);
    QTest::qWait(500);
    EXPECT_EQ(window.pos(), QPoint(3, 5));

    // The next showing is watched afresh.
    window.hide();
    window.show();
    ASSERT_EQ(window.pos(), middle);
    window.move(3, 5);
    EXPECT_TRUE(WaitUntil([&] { return window.pos() == middle; }));
}

}  // namespace
