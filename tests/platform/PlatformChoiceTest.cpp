// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/PlatformChoice.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Runs preferredPlatform() over a table of sessions, each row giving the session's facts by
// position and the platform list expected back. An empty answer names no platform at all. The rows
// differ from the GNOME ones mostly by a single fact, so a failing row points at the condition
// that broke.
struct PlatformCase
{
    const char *label;
    SessionFacts session;
    QByteArray expected;
};

void PrintTo(const PlatformCase &c, std::ostream *os)
{
    *os << c.label;
}

class PlatformChoiceTest : public ::testing::TestWithParam<PlatformCase>
{ };

TEST_P(PlatformChoiceTest, PicksX11OnlyOnGnomeWaylandWithXWayland)
{
    EXPECT_EQ(preferredPlatform(GetParam().session).toStdString(), GetParam().expected.toStdString());
}

// "ubuntu:GNOME" has GNOME as a whole entry between colons, so the answer is X11 first, then
// Wayland; "GNOMEish:Budgie" has no such entry and gives an empty answer. So does a first fact
// already filled, or an empty third or fourth.
INSTANTIATE_TEST_SUITE_P(
    Sessions, PlatformChoiceTest,
    ::testing::Values(PlatformCase {"GnomeWaylandWithXWayland", {"", "GNOME", "wayland-0", ":0"}, "xcb;wayland"},
                      PlatformCase {"UbuntuGnome", {"", "ubuntu:GNOME", "wayland-0", ":0"}, "xcb;wayland"},
                      PlatformCase {"LowerCaseGnome", {"", "gnome", "wayland-0", ":1"}, "xcb;wayland"},
                      PlatformCase {"PlayerChoseWayland", {"wayland", "GNOME", "wayland-0", ":0"}, ""},
                      PlatformCase {"PlayerChoseX11", {"xcb", "GNOME", "wayland-0", ":0"}, ""},
                      PlatformCase {"GnomeWithoutXWayland", {"", "GNOME", "wayland-0", ""}, ""},
                      PlatformCase {"GnomeOnX11", {"", "GNOME", "", ":0"}, ""},
                      PlatformCase {"KdeWayland", {"", "KDE", "wayland-0", ":0"}, ""},
                      PlatformCase {"NameOnlyContainsGnome", {"", "GNOMEish:Budgie", "wayland-0", ":0"}, ""},
                      PlatformCase {"NoDesktopNamed", {"", "", "wayland-0", ":0"}, ""}),
    [](const ::testing::TestParamInfo<PlatformCase> &info) { return std::string(info.param.label); });

}  // namespace
