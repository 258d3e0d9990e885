#pragma once
// The game: the state, the column of lanes, the blink a timer drives, the rule
// that judges each press, the speed-up after a hit and the end of a game.

#include "game/GameTypes.h"

#include <QList>
#include <QString>

class GamePorts;
class RandomSource;

class Game
{
public:
    Game(GamePorts &ports, RandomSource &random);

    void N2Click();          // new game, in every state
    void Timer1Timer();      // one tick
    void Label1MouseDown();  // one press on the field

    GameState State = GameState::Welcome;
    QString PlayerName;
    qint32 LaneCount = 4;
    qint32 BaseInterval = 200;
    qint32 StepInterval = 0;
    qint32 CurrentLane = 0;
    bool LaneLit = false;
    QList<TLane> Lanes;

private:
    void LayOutLanes();

    GamePorts &ports_;
    RandomSource &random_;
};

// The lane layout for one lane index on a field of the given width.
TLane LaneLayout(int index, int fieldWidth, TColor fieldColor);
