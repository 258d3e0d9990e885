#include "game/Game.h"

#include "game/GamePorts.h"
#include "platform/RandomSource.h"
#include "platform/Timer.h"

#include <algorithm>

namespace {

// The layout counts lanes with an 8-bit index, so a column holds 1 to 256
// lanes. Only a hand-edited settings file brings other counts; the game then
// plays with the nearest count it can lay out instead of indexing nothing.
constexpr qint32 kMinLanes = 1;
constexpr qint32 kMaxLanes = 256;

constexpr qint32 kFloorInterval = 10;
constexpr int kVictoryInterval = 100;

}  // namespace

TLane LaneLayout(int index, int fieldWidth, TColor fieldColor)
{
    TLane lane;
    lane.Width = std::max(fieldWidth - 10 - 16 * index, 48);
    lane.Height = 24;
    lane.Left = (fieldWidth - lane.Width) / 2;
    lane.Top = 10 + 36 * index;
    lane.Color = fieldColor;
    return lane;
}

Game::Game(GamePorts &ports, RandomSource &random) : ports_(ports), random_(random) { }

void Game::N2Click()
{
    State = GameState::Playing;
    ports_.RepaintField();
    StepInterval = BaseInterval;
    if (BaseInterval == 0)
        StepInterval = 10 + random_.Random(490);
    ports_.GameTimer().SetInterval(StepInterval);
    LaneLit = true;
    LayOutLanes();
    CurrentLane = qint32(Lanes.size()) - 1;
}

void Game::LayOutLanes()
{
    const qint32 count = std::clamp(LaneCount, kMinLanes, kMaxLanes);
    const int width = ports_.FieldWidth();
    const TColor color = ports_.FieldColor();
    Lanes.clear();
    Lanes.reserve(count);
    for (int i = 0; i < count; ++i)
        Lanes.append(LaneLayout(i, width, color));
}

void Game::Timer1Timer()
{
    if (!ports_.WindowVisible())
        return;
    switch (State) {
    case GameState::Welcome: {
        // No tick may arrive while the name prompt's own loop runs.
        TickTimer &timer = ports_.GameTimer();
        timer.SetEnabled(false);
        if (PlayerName.isEmpty()) {
            PlayerName = ports_.AskPlayerName();
            if (PlayerName.isEmpty())
                PlayerName = QStringLiteral("Игрок");
            ports_.LogPlayer(PlayerName);
        }
        timer.SetEnabled(true);
        ports_.DrawWelcomeScreen();
        break;
    }
    case GameState::Playing:
        LaneLit = !LaneLit;
        Lanes[CurrentLane].Color = LaneLit ? clBlue : ports_.FieldColor();
        ports_.DrawPlayingScreen();
        break;
    case GameState::Victory: ports_.DrawVictoryScreen(); break;
    case GameState::Defeat: ports_.DrawDefeatScreen(); break;
    }
}

void Game::Label1MouseDown()
{
    if (State != GameState::Playing)
        return;

    if (!LaneLit) {
        Lanes[CurrentLane].Color = clRed;
        ports_.DrawLane(CurrentLane);
        State = GameState::Defeat;
        ports_.LogDefeat(CurrentLane + 1);
        return;
    }

    Lanes[CurrentLane].Color = clLime;
    --CurrentLane;
    // Widened so that a hand-edited delay near the 32-bit minimum cannot wrap.
    const qint64 faster = qint64(StepInterval) - 10 - random_.Random(10);
    StepInterval = faster < kFloorInterval ? kFloorInterval : qint32(faster);
    if (BaseInterval == 0)
        StepInterval = 10 + random_.Random(490);
    ports_.GameTimer().SetInterval(StepInterval);

    if (CurrentLane < 0) {
        ports_.DrawLane(0);
        State = GameState::Victory;
        ports_.LogVictory();
        ports_.GameTimer().SetInterval(kVictoryInterval);
    }
}
