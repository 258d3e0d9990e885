// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The results database's schema, one step a version (SchemaMigration.h):
//
// 1. The games and their presses, each player's totals and reaction times
//    in order, kept up by triggers as games are recorded.
// 2. Presses that count as reactions told from anticipations (a press's
//    `counted`, a game's `clean`); each player's reaction times and reaction
//    count over counted presses only; each player's best win per lane count
//    and starting delay (`records`), kept up as games are recorded. The
//    presses kept by version 1 cannot tell whether their lane had been
//    shown lit: their `counted` is NULL, their games' reaction figures are
//    NULL, and no game of theirs is a clean win. Every game and press is
//    kept.

#include "results/SchemaMigration.h"

#include <QList>

// The steps, version 1 first.
const QList<const char *> &resultsSchemaSteps();
// All of them: what every database this program writes is brought to.
const SchemaMigration &resultsSchema();
