// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the game tells as it happens, in one log with what it does: a start
// once the game is laid out, a tick's phase before its drawing, a press's
// verdict before anything comes of it, and an end after the game's last
// effect (won, lost) or before what drops it.

#include "game/Game.h"

#include "GameFakes.h"
#include "GameStates.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace game_setups;

struct EventCase
{
    const char *name;
    GameSetup setup;
    std::function<void(Game &)> act;
    QStringList log;
};

void PrintTo(const EventCase &c, std::ostream *os)
{
    *os << c.name;
}

class GameEventsTest : public GameRulesTest, public ::testing::WithParamInterface<EventCase>
{
protected:
    GameEventsTest()
    {
        game.setEvents(&events);
        game.setPlayerName(QStringLiteral("Аня"));
    }

    RecordingEvents events {ports.log};
};

TEST_P(GameEventsTest, EachEventInItsPlaceAmongTheGamesEffects)
{
    const EventCase &c = GetParam();
    game.applySettings(4, 200);
    Reach(c.setup);
    // Each hit takes 10 ms off the delay.
    random.script = std::deque<int>(64, 0);

    c.act(game);

    EXPECT_EQ(ports.log, c.log) << ports.log.join(", ").toStdString();
}

const auto tick = [](Game &g) { g.tick(); };
const auto press = [](Game &g) { g.press(); };
const auto newGame = [](Game &g) { g.startNewGame(); };
template<typename... Steps>
std::function<void(Game &)> steps(Steps... each)
{
    return [=](Game &g) { (each(g), ...); };
}

// kMidGame leaves lane 2 current and lit, the delay at 190 ms.
INSTANTIATE_TEST_SUITE_P(
    Table, GameEventsTest,
    ::testing::Values(
        EventCase {"Start", kWelcome, newGame, {"repaint", "interval 200", "started Аня, 4 lanes, 200 ms"}},
        EventCase {"TicksDarkThenLit", kPlaying, steps(tick, tick), {"dark 3", "playing", "lit 3", "playing"}},
        EventCase {"Hit", kMidGame, press, {"hit 2 at 190 ms", "interval 180"}},
        EventCase {"Miss",
                   kMidGame,
                   steps(tick, press),
                   {"dark 2", "playing", "miss 2 at 190 ms", "lane 2", "log defeat 3", "lost"}},
        EventCase {"Win",
                   kMidGame,
                   steps(press, press, press),
                   {"hit 2 at 190 ms", "interval 180", "hit 1 at 180 ms", "interval 170", "hit 0 at 170 ms",
                    "interval 160", "lane 0", "log victory", "interval 100", "won"}},
        EventCase {"DropByANewGame",
                   kMidGame,
                   newGame,
                   {"dropped", "repaint", "interval 200", "started Аня, 4 lanes, 200 ms"}},
        EventCase {"DropByTheWelcomeScreen", kMidGame, [](Game &g) { g.returnToWelcome(); }, {"dropped"}},
        // The exit: the game ends dropped where it stands, and what it still
        // does tells nothing, nor does the next game drop it again.
        EventCase {"DropByTheExit",
                   kMidGame,
                   steps([](Game &g) { g.dropRunningGame(); }, press, tick, newGame),
                   {"dropped", "interval 180", "playing", "repaint", "interval 200", "started Аня, 4 lanes, 200 ms"}},
        EventCase {"NothingAfterAWin",
                   kVictory,
                   steps(press, tick, newGame),
                   {"victory", "repaint", "interval 200", "started Аня, 4 lanes, 200 ms"}},
        EventCase {
            "NothingAfterADefeat", kDefeat, steps(press, tick, [](Game &g) { g.returnToWelcome(); }), {"defeat"}},
        EventCase {"NothingOnTheWelcomeScreen",
                   kWelcome,
                   steps(press, tick, [](Game &g) { g.dropRunningGame(); }),
                   {"disabled", "enabled", "welcome"}}),
    RowName());

TEST_F(GameRulesTest, AStartCarriesTheLanesAsLaidOutAndAPressTheDelayBeforeItsSpeedUp)
{
    RecordingEvents events(ports.log);
    game.setEvents(&events);
    game.applySettings(5, 0);
    random.script = {90, 3, 200};
    game.startNewGame();
    EXPECT_EQ(events.lastStart.lanes, game.lanes());
    EXPECT_EQ(events.lastStart.baseInterval, 0);
    EXPECT_TRUE(events.lastStart.player.isEmpty());

    game.press();

    EXPECT_EQ(ports.log.mid(ports.log.indexOf("started , 5 lanes, 0 ms")),
              QStringList({"started , 5 lanes, 0 ms", "hit 4 at 100 ms", "interval 210"}));
}

}  // namespace
