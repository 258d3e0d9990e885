// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/QtOptions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Checks how takeQtOptions() splits a command line between Qt and the program. Each row holds the
// arguments and the whole expected split, and one test body compares it field by field. The rows
// cover values given apart or after an equals sign, a missing value, and names that only resemble
// Qt's.
struct QtOptionsCase
{
    const char *label;
    QStringList arguments;
    // Indexes into arguments, where 0 is the program's name; an option and its separate value are
    // both listed.
    std::vector<qsizetype> qtPositions;
    QStringList programArguments;
    // The option that ended the line without its value. It counts in neither list: "-h",
    // "-platform" leaves no positions and only "-h" beside the name.
    QString missingValue;
    // Needs a -platform that got its value; "-platform=xcb" or a bare "-platform" at the end
    // leaves it false.
    bool choosesPlatform;
};

void PrintTo(const QtOptionsCase &c, std::ostream *os)
{
    *os << c.label;
}

class QtOptionsTest : public ::testing::TestWithParam<QtOptionsCase>
{ };

TEST_P(QtOptionsTest, TakesQtsOwnAsQtReadsThemAndLeavesTheRest)
{
    const QtOptionsCase &c = GetParam();
    const QtOptions taken = takeQtOptions(c.arguments);
    EXPECT_EQ(std::vector<qsizetype>(taken.positions.begin(), taken.positions.end()), c.qtPositions);
    EXPECT_EQ(taken.programArguments, c.programArguments);
    // QString compares null and empty as equal, so {} in a row accepts either.
    EXPECT_EQ(taken.missingValue, c.missingValue);
    EXPECT_EQ(taken.choosesPlatform, c.choosesPlatform);
}

// In BesideTheProgramsOwn, -display at 1 takes ":1" at 2 and -nograb at 5 takes nothing, which
// gives {1, 2, 5}; 3 and 4 stay with the program in their order.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, QtOptionsTest,
    ::testing::Values(
        QtOptionsCase {"NameAlone", {"migunok"}, {}, {"migunok"}, {}, false},
        QtOptionsCase {"StyleWithItsValue", {"migunok", "-style", "Fusion"}, {1, 2}, {"migunok"}, {}, false},
        QtOptionsCase {"TwoDashesAsOne", {"migunok", "--style", "Fusion"}, {1, 2}, {"migunok"}, {}, false},
        QtOptionsCase {
            "ValueAfterEquals", {"migunok", "--style=Fusion", "-stylesheet=a.qss"}, {1, 2}, {"migunok"}, {}, false},
        // Qt takes -platform's value only as the next argument.
        QtOptionsCase {
            "PlatformAfterEqualsIsNotQts", {"migunok", "-platform=xcb"}, {}, {"migunok", "-platform=xcb"}, {}, false},
        QtOptionsCase {
            "PlatformChosen", {"migunok", "-platform", "offscreen", "-reverse"}, {1, 2, 3}, {"migunok"}, {}, true},
        // The value is the next argument whatever it looks like, as Qt takes it.
        QtOptionsCase {"ValueThatLooksLikeAnOption", {"migunok", "-display", "--help"}, {1, 2}, {"migunok"}, {}, false},
        QtOptionsCase {"BesideTheProgramsOwn",
                       {"migunok", "-display", ":1", "--export-results", "games", "-nograb"},
                       {1, 2, 5},
                       {"migunok", "--export-results", "games"},
                       {},
                       false},
        QtOptionsCase {"WithoutItsValue", {"migunok", "-h", "-platform"}, {}, {"migunok", "-h"}, "-platform", false},
        // Like a Qt option, but none: left to the program, which refuses it.
        QtOptionsCase {"LongerName", {"migunok", "-styles", "x"}, {}, {"migunok", "-styles", "x"}, {}, false},
        QtOptionsCase {"NoDash", {"migunok", "style", "display"}, {}, {"migunok", "style", "display"}, {}, false},
        QtOptionsCase {"DashesAlone", {"migunok", "-", "--"}, {}, {"migunok", "-", "--"}, {}, false},
        // The program's name is never an option.
        QtOptionsCase {"NameLikeAnOption", {"-reverse", "-reverse"}, {1}, {"-reverse"}, {}, false}),
    [](const auto &info) { return std::string(info.param.label); });

}  // namespace
