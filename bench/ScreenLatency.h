// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What reaches the screen and when: the real program under its own X server,
// watched through the Damage extension and driven through XTest.

#include "Report.h"

namespace bench {

void runScreenLatency(const Options &options, Report &report);
// The reaction times the program records against the true ones, seen from
// outside on the same kind of X server (ReactionBench.cpp).
void runReactionTimes(const Options &options, Report &report);

}  // namespace bench
