/*
 * Turns a game state into a short text; a value outside the enumeration gives a null string.
 */
#include "game/GameTypes.h"

QString GameStateText(GameState state)
{
    switch (state) {
    case GameState::Welcome: return QStringLiteral("0");
    case GameState::Playing: return QStringLiteral("игра");
    case GameState::Victory: return QStringLiteral("победа");
    case GameState::Defeat: return QStringLiteral("поражение");
    }
    return {};
}
