#include "game/FieldPainter.h"

#include "game/Game.h"
#include "platform/FieldCanvas.h"
#include "platform/MessageBox.h"

#include <QLabel>

#include <algorithm>

namespace {

// The status line: the player's name, then what to do or how it ended.
QString StatusText(const QString &name, const QString &what)
{
    return name + QStringLiteral("!\r") + what;
}

}  // namespace

FieldPainter::FieldPainter(FieldCanvas &field, QLabel &label2, QLabel &label3, const Game &game)
    : field_(field), label2_(label2), label3_(label3), game_(game)
{ }

void FieldPainter::DrawLane(int index)
{
    if (index < 0 || index >= game_.Lanes.size())
        return;
    const TLane &lane = game_.Lanes[index];
    TColor pen = index <= game_.CurrentLane ? clBlue : lane.Color;
    if (lane.Color == clRed)
        pen = clRed;
    field_.SetPenColor(ToQColor(pen));
    field_.SetBrushColor(ToQColor(lane.Color));
    field_.Rectangle(lane.Left, lane.Top, lane.Left + lane.Width, lane.Top + lane.Height);
}

void FieldPainter::DrawWelcomeScreen()
{
    const int w = field_.width();
    const int h = field_.height();

    field_.SetFontColor(ToQColor(clBlue));
    field_.SetBrushColor(field_.FieldColor());
    field_.SetFontSize(18);
    field_.TextOut(std::max(0, w / 2 - 145), 5, QStringLiteral("Добро пожаловать в игру"));

    field_.SetFontColor(ToQColor(clRed));
    field_.SetBrushColor(ToQColor(clLime));
    field_.SetFontSize(40);
    field_.TextOut(std::max(0, w / 2 - 110), std::max(40, h / 2 - 30), ApplicationTitle());

    SetCaption(label2_, StatusText(game_.PlayerName, QStringLiteral("Выберите действие!")));
    SetCaption(label3_, QStringLiteral("F2 - новая игра\rF5 - параметры игры"));
}

void FieldPainter::DrawPlayingScreen()
{
    // The lanes the game laid out; the count setting may since have changed.
    for (int i = 0; i < game_.Lanes.size(); ++i)
        DrawLane(i);
    SetCaption(label2_, StatusText(game_.PlayerName, QStringLiteral("Нажимайте!")));
}

void FieldPainter::DrawVictoryScreen()
{
    field_.SetFontColor(ToQColor(clBlue));
    field_.SetBrushColor(ToQColor(clLime));
    field_.SetFontSize(20);
    field_.TextOut(5, 0, QStringLiteral("УРА!"));
    SetCaption(label2_, StatusText(game_.PlayerName, QStringLiteral("УРА!")));
}

void FieldPainter::DrawDefeatScreen()
{
    field_.SetFontColor(ToQColor(clBlack));
    field_.SetBrushColor(ToQColor(clRed));
    field_.SetFontSize(18);
    field_.TextOut(5, 0, QStringLiteral("Увы! %1, Вы проиграли!").arg(game_.PlayerName));
    SetCaption(label2_, StatusText(game_.PlayerName, QStringLiteral("Вы проиграли!")));
}

void SetCaption(QLabel &label, const QString &text)
{
    // The player's name is shown as typed, never read as markup.
    label.setTextFormat(Qt::PlainText);
    QString shown = text;
    shown.replace(u'\r', u'\n');
    if (label.text() == shown)
        return;
    label.setText(shown);
    // The status texts grow and shrink with what they say.
    label.adjustSize();
}
