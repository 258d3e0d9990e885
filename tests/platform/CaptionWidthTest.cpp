// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/CaptionWidth.h"

#include <QMargins>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct TitleBarCase
{
    const char *label;
    const char *platform;
    std::optional<QMargins> frameMargins;
    bool own;
};

class OwnTitleBar : public testing::TestWithParam<TitleBarCase>
{ };

TEST_P(OwnTitleBar, IsQtsOnlyOnWaylandWhereItLeavesAFrame)
{
    const TitleBarCase &row = GetParam();
    EXPECT_EQ(drawsOwnTitleBar(QString::fromLatin1(row.platform), row.frameMargins), row.own);
}

// Qt's own bar on Wayland leaves a frame of 3 pixels and a 30-pixel bar; a
// compositor that decorates the window (KWin) leaves none.
INSTANTIATE_TEST_SUITE_P(
    Platforms, OwnTitleBar,
    testing::Values(TitleBarCase {"WaylandBeforeTheWindowExists", "wayland", std::nullopt, true},
                    TitleBarCase {"WaylandQtsOwnBar", "wayland", QMargins(3, 30, 3, 3), true},
                    TitleBarCase {"WaylandEglQtsOwnBar", "wayland-egl", QMargins(3, 30, 3, 3), true},
                    TitleBarCase {"WaylandCompositorsBar", "wayland", QMargins(), false},
                    TitleBarCase {"X11WindowManagersFrame", "xcb", QMargins(1, 24, 1, 1), false},
                    TitleBarCase {"X11BeforeTheWindowExists", "xcb", std::nullopt, false},
                    TitleBarCase {"Offscreen", "offscreen", std::nullopt, false}),
    [](const testing::TestParamInfo<TitleBarCase> &info) { return std::string(info.param.label); });

}  // namespace
