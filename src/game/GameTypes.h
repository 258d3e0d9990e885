#pragma once

#include <QString>
#include <QtGlobal>

// Colours as the game stores them: 0x00BBGGRR.
using TColor = qint32;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clGreen = 0x008000;

struct TLane
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Width = 0;
    qint32 Height = 0;
    TColor Color = clWhite;
    bool operator==(const TLane &) const = default;
};

// What the game window is doing.
enum class GameState {
    Welcome,  // "0"
    Playing,  // "игра"
    Victory,  // "победа"
    Defeat,   // "поражение"
};

QString GameStateText(GameState state);
