// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// ctest's "skipped" for a test executable that passed with some of its cases
// skipped (GTEST_SKIP: no mount allowed here, not root, ...): without it, a
// run as an ordinary user would say "Passed" of cases it never ran.
inline constexpr int kSkippedStatus = 77;

// Runs every selected case: 1 when one failed, kSkippedStatus when none
// failed and one was skipped, 0 when all ran and passed.
int runAllTests();
