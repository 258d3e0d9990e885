#pragma once
// The game window: the playing field, the two status texts, the game timer and
// the menu. It owns the game and connects it to drawing, the name prompt and
// the history log.

#include "files/HistoryLog.h"
#include "game/FieldPainter.h"
#include "game/Game.h"
#include "game/GamePorts.h"
#include "platform/FieldCanvas.h"
#include "platform/Timer.h"
#include "settings/SettingsFile.h"

#include <QDialog>
#include <QString>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;

class TForm2 : public QDialog, private GamePorts
{
    Q_OBJECT
public:
    explicit TForm2(const QString &appDir, RandomSource &random, QWidget *parent = nullptr);

    // The settings dialog and the help window exist only after this window.
    void SetDialogs(QDialog *settingsDialog, QDialog *helpWindow);

    void SizeField(int fieldWidth, int fieldHeight);
    void N5Click();
    void N14Click();
    void N16Click();

    Game &TheGame() { return game_; }
    SettingsFile Settings;
    HistoryLog History;

    QMenuBar *MainMenu1;
    QMenu *N1;
    QAction *N2;
    QAction *N5;
    QAction *N14;
    QMenu *N15;
    QAction *N16;
    QWidget *Client;
    FieldCanvas *Label1;
    QLabel *Label2;
    QLabel *Label3;
    Timer *Timer1;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate(const QString &appDir);
    void BuildMenu();
    void ShowModalOver(QDialog *dialog);

    // What the game reaches through this window.
    TickTimer &GameTimer() override { return *Timer1; }
    bool WindowVisible() const override { return isVisible(); }
    int FieldWidth() const override { return Label1->width(); }
    TColor FieldColor() const override { return clWhite; }
    void DrawLane(int index) override { painter_->DrawLane(index); }
    void DrawWelcomeScreen() override { painter_->DrawWelcomeScreen(); }
    void DrawPlayingScreen() override { painter_->DrawPlayingScreen(); }
    void DrawVictoryScreen() override { painter_->DrawVictoryScreen(); }
    void DrawDefeatScreen() override { painter_->DrawDefeatScreen(); }
    void RepaintField() override { Label1->Repaint(); }
    QString AskPlayerName() override;
    void LogPlayer(const QString &name) override { History.LogPlayer(name); }
    void LogVictory() override { History.LogVictory(); }
    void LogDefeat(int number) override { History.LogDefeat(number); }

    Game game_;
    std::unique_ptr<FieldPainter> painter_;
    QDialog *settingsDialog_ = nullptr;
    QDialog *helpWindow_ = nullptr;
};
