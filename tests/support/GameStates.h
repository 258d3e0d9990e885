// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A game put into each state it can be in, the way a player gets it there,
// for the tests that must hold whatever the game is doing; and the game with
// recording ports and scripted draws that the rules tests drive.

#include "game/Game.h"

#include "GameFakes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

struct GameSetup
{
    const char *name;
    // Drives a game, laid out with whatever settings it was given, into the state.
    void (*reach)(Game &);
    GameState state;
};

inline void PrintTo(const GameSetup &setup, std::ostream *os)
{
    *os << setup.name;
}

// For messages: a state by name.
inline const char *StateName(GameState state)
{
    switch (state) {
    case GameState::Welcome: return "Welcome";
    case GameState::Playing: return "Playing";
    case GameState::Victory: return "Victory";
    case GameState::Defeat: return "Defeat";
    }
    return "no state";
}

// Whether the game is in the state the setup leads to.
inline ::testing::AssertionResult Reached(const Game &game, const GameSetup &setup)
{
    if (game.state() == setup.state)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the setup " << setup.name << " left the game in "
                                         << StateName(game.state()) << ", not " << StateName(setup.state);
}

namespace game_setups {

inline const GameSetup kWelcome {"Welcome", [](Game &) {}, GameState::Welcome};
inline const GameSetup kPlaying {"Playing", [](Game &g) { g.startNewGame(); }, GameState::Playing};
// A hit on the bottom lane, then the next lane dark and lit again.
inline const GameSetup kMidGame {"MidGame",
                                 [](Game &g) {
                                     g.startNewGame();
                                     g.press();
                                     g.tick();
                                     g.tick();
                                 },
                                 GameState::Playing};
// Every lane hit while lit, before its first tick.
inline const GameSetup kVictory {"Victory",
                                 [](Game &g) {
                                     g.startNewGame();
                                     for (qsizetype i = 0; i < g.lanes().size(); ++i)
                                         g.press();
                                 },
                                 GameState::Victory};
// The bottom lane pressed while dark.
inline const GameSetup kDefeat {"Defeat",
                                [](Game &g) {
                                    g.startNewGame();
                                    g.tick();
                                    g.press();
                                },
                                GameState::Defeat};

inline const GameSetup kEveryState[] = {kWelcome, kPlaying, kMidGame, kVictory, kDefeat};

}  // namespace game_setups

// The name of a table row in the test's name: its `name`.
struct RowName
{
    template<typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row> &info) const
    {
        return info.param.name;
    }
};

// Everything a game shows and goes by, unchanged since `before`.
inline void ExpectSameGame(const Game &before, const Game &game)
{
    EXPECT_EQ(game.state(), before.state());
    EXPECT_EQ(game.lanes(), before.lanes());
    EXPECT_EQ(game.currentLane(), before.currentLane());
    EXPECT_EQ(game.isLaneLit(), before.isLaneLit());
    EXPECT_EQ(game.stepInterval(), before.stepInterval());
    EXPECT_EQ(game.playerName(), before.playerName());
    EXPECT_EQ(game.laneCount(), before.laneCount());
    EXPECT_EQ(game.baseInterval(), before.baseInterval());
}

class GameRulesTest : public ::testing::Test
{
protected:
    GameRulesTest() : game(ports, ports, random) { ports.game = &game; }

    // Puts the game into the setup's state. The draws its hits take are its
    // own: afterwards the script, the draws asked for and the log are empty.
    void Reach(const GameSetup &setup)
    {
        random.script = std::deque<int>(1024, 0);  // every hit of the largest game, a random delay's draws too
        setup.reach(game);
        EXPECT_TRUE(Reached(game, setup));
        random.script.clear();
        random.asked.clear();
        ports.log.clear();
    }

    RecordingPorts ports;
    ScriptedRandom random;
    Game game;
};
