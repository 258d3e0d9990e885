#pragma once
// Everything the game reaches outside itself, connected by the game window.
// Tests connect a recorder instead.

#include "game/GameTypes.h"

#include <QString>

class TickTimer;

class GamePorts
{
public:
    virtual ~GamePorts() = default;

    virtual TickTimer &GameTimer() = 0;
    virtual bool WindowVisible() const = 0;
    virtual int FieldWidth() const = 0;
    virtual TColor FieldColor() const = 0;

    virtual void DrawLane(int index) = 0;
    virtual void DrawWelcomeScreen() = 0;
    virtual void DrawPlayingScreen() = 0;
    virtual void DrawVictoryScreen() = 0;
    virtual void DrawDefeatScreen() = 0;
    virtual void RepaintField() = 0;

    virtual QString AskPlayerName() = 0;
    virtual void LogPlayer(const QString &name) = 0;
    virtual void LogVictory() = 0;
    virtual void LogDefeat(int number) = 0;
};
