// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What happened in the game, told as it happens: a game has started, a tick
// has turned the current lane lit or dark, a press has been judged, a game
// has ended. A tick's phase and a press's verdict come before anything the
// game does about them (the drawing, the timer, the history line), so that
// a listener noting the time notes the moment of the tick or the press
// itself; a game's end comes after the last of them. Each game has one
// start and one end, and between them its phases and presses. The game
// window connects the recorder of the results; tests connect a log.

#include "game/GameTypes.h"

#include <QList>
#include <QString>

// A new game, laid out, its field blank and its timer set: who plays, the
// lanes (the bottom one current, in its lit phase) and the starting delay
// (0 for a random delay at every step).
struct GameStart
{
    QString player;
    QList<Lane> lanes;
    qint32 baseInterval = 0;
};

// A press in a running game: whether it hit the current lane while lit or
// missed it while dark, that lane's index (0 the top lane) and the delay in
// force when it came.
struct PressVerdict
{
    bool hit = false;
    int lane = 0;
    qint32 delay = 0;
};

class GameEvents
{
public:
    virtual ~GameEvents() = default;

    virtual void gameStarted(const GameStart &start) = 0;
    // The lane with this index is now lit, or dark; the drawing follows.
    virtual void phaseChanged(int lane, bool lit) = 0;
    virtual void pressJudged(const PressVerdict &verdict) = 0;
    // Won or lost after its drawing, its history line and its timer;
    // dropped before whatever drops it (a new game, the welcome screen).
    virtual void gameEnded(GameOutcome outcome) = 0;
};
