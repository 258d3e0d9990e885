// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestRun.h"

#include <gtest/gtest.h>

int runAllTests()
{
    if (RUN_ALL_TESTS() != 0)
        return 1;
    return ::testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? kSkippedStatus : 0;
}
