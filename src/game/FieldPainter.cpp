// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/FieldPainter.h"

#include "platform/FieldCanvas.h"
#include "platform/MessageBox.h"

#include <QColor>
#include <QLabel>

#include <algorithm>

namespace {

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kLime(0, 255, 0);
const QColor kBlue(0, 0, 255);

// The status line: the player's name, then what to do or how it ended.
QString statusLine(const QString &name, const QString &what)
{
    return name + QStringLiteral("!\r") + what;
}

}  // namespace

FieldPainter::FieldPainter(FieldCanvas &field, QLabel &statusText, QLabel &keysText)
    : m_field(field), m_statusText(statusText), m_keysText(keysText)
{
    // Every game starts on the welcome screen.
    stateChanged(GameState::Welcome);
}

int FieldPainter::fieldWidth() const
{
    return m_field.width();
}

void FieldPainter::clearField()
{
    m_field.wipe();
}

// A single lane is the verdict of a press: it goes to the screen at once,
// before whatever the press sets off next, and alone.
void FieldPainter::drawLane(const QList<Lane> &lanes, int currentLane, int index)
{
    paintLane(lanes, currentLane, index);
    m_field.showDrawn();
}

void FieldPainter::paintLane(const QList<Lane> &lanes, int currentLane, int index)
{
    if (index < 0 || index >= lanes.size())
        return;
    const Lane &lane = lanes[index];
    QColor fill = m_field.fieldColor();
    switch (lane.state) {
    case LaneState::Dark: break;
    case LaneState::Lit: fill = kBlue; break;
    case LaneState::Hit: fill = kLime; break;
    case LaneState::Missed: fill = kRed; break;
    }
    // The lanes from the bottom up to the current one are outlined in blue,
    // a missed one all in red.
    QColor pen = index <= currentLane ? kBlue : fill;
    if (lane.state == LaneState::Missed)
        pen = kRed;
    m_field.setPenColor(pen);
    m_field.setBrushColor(fill);
    m_field.drawOutlinedRect(lane.left, lane.top, lane.left + lane.width, lane.top + lane.height);
}

void FieldPainter::drawWelcomeScreen(const QString &player)
{
    const int w = m_field.width();
    const int h = m_field.height();

    m_field.setFontColor(kBlue);
    m_field.setBrushColor(m_field.fieldColor());
    m_field.setFontSize(18);
    m_field.drawTextCell(std::max(0, w / 2 - 145), 5, QStringLiteral("Добро пожаловать в игру"));

    m_field.setFontColor(kRed);
    m_field.setBrushColor(kLime);
    m_field.setFontSize(40);
    m_field.drawTextCell(std::max(0, w / 2 - 110), std::max(40, h / 2 - 30), applicationTitle());

    setStatusText(m_statusText, statusLine(player, QStringLiteral("Выберите действие!")));
    setStatusText(m_keysText, QStringLiteral("F2 - новая игра\rF5 - параметры игры"));
}

void FieldPainter::drawPlayingScreen(const QList<Lane> &lanes, int currentLane, const QString &player)
{
    // The lanes the game laid out; the count setting may since have changed.
    for (int i = 0; i < lanes.size(); ++i)
        paintLane(lanes, currentLane, i);
    setStatusText(m_statusText, statusLine(player, QStringLiteral("Нажимайте!")));
}

void FieldPainter::drawVictoryScreen(const QString &player)
{
    m_field.setFontColor(kBlue);
    m_field.setBrushColor(kLime);
    m_field.setFontSize(20);
    m_field.drawTextCell(5, 0, QStringLiteral("УРА!"));
    setStatusText(m_statusText, statusLine(player, QStringLiteral("УРА!")));
}

void FieldPainter::drawDefeatScreen(const QString &player)
{
    m_field.setFontColor(kBlack);
    m_field.setBrushColor(kRed);
    m_field.setFontSize(18);
    m_field.drawTextCell(5, 0, QStringLiteral("Увы! %1, Вы проиграли!").arg(player));
    setStatusText(m_statusText, statusLine(player, QStringLiteral("Вы проиграли!")));
}

// What a screen reader says of the field: what a press on it does now.
void FieldPainter::stateChanged(GameState state)
{
    const QString nothingUntilNewGame = QStringLiteral("щелчок и пробел ничего не делают до новой игры (F2)");
    switch (state) {
    case GameState::Welcome:
        m_field.setAccessibleDescription(QStringLiteral("Игра не начата: ") + nothingUntilNewGame);
        break;
    case GameState::Playing:
        m_field.setAccessibleDescription(
            QStringLiteral("Щёлкните мышью по полю или нажмите пробел, пока мигающая полоса горит синим"));
        break;
    case GameState::Victory:
        m_field.setAccessibleDescription(QStringLiteral("Вы победили: ") + nothingUntilNewGame);
        break;
    case GameState::Defeat:
        m_field.setAccessibleDescription(QStringLiteral("Вы проиграли: ") + nothingUntilNewGame);
        break;
    }
}

void setStatusText(QLabel &label, const QString &text)
{
    // The player's name is shown as typed, never read as markup.
    label.setTextFormat(Qt::PlainText);
    QString shown = text;
    shown.replace(u'\r', u'\n');
    if (label.text() == shown)
        return;
    label.setText(shown);
    // The label's accessible name says what it is; the text is its description.
    label.setAccessibleDescription(shown);
    // The status texts grow and shrink with what they say.
    label.adjustSize();
}
