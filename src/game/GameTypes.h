// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game's values: what the game is doing and what each lane shows.

#include <QtGlobal>

// The layout counts lanes with an 8-bit index, so a column holds 1 to 256
// lanes; a settings file that asks for more or fewer brings the default.
inline constexpr qint32 kMinLaneCount = 1;
inline constexpr qint32 kMaxLaneCount = 256;

// What a game is laid out with until the settings say otherwise, and what
// a settings file without a usable value gives.
inline constexpr qint32 kDefaultLaneCount = 4;
inline constexpr qint32 kDefaultBaseInterval = 200;

// What the game window is doing.
enum class GameState {
    Welcome,
    Playing,
    Victory,
    Defeat,
};

// How a game ended: won on the top lane, lost on a dark lane, or dropped
// unfinished (a new game, the settings, the help, the results, the exit).
enum class GameOutcome {
    Won,
    Lost,
    Dropped,
};

// A lane waits dark, blinks lit while it is the current one, and ends hit or missed.
enum class LaneState {
    Dark,
    Lit,
    Hit,
    Missed,
};

// One lane of the column: its place on the field and its state.
struct Lane
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 width = 0;
    qint32 height = 0;
    LaneState state = LaneState::Dark;
    bool operator==(const Lane &) const = default;
};
