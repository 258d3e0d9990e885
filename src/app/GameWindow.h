// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game window, the program's main window: the playing field, the two
// status texts, the game timer and the menu. It owns the game, hands the
// game's files to the file worker (never waiting for them), and connects the
// game to the field painter, the name prompt and the log. Its dialogs open
// modal to it and answer through signals.

#include "files/GameFiles.h"
#include "game/FieldPainter.h"
#include "game/Game.h"
#include "game/GamePorts.h"
#include "results/GameRecorder.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>

class FieldCanvas;
class HelpWindow;
class QAction;
class QDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QMessageBox;
class ResultsFile;
class ResultsWindow;
class SettingsDialog;
class Timer;

class GameWindow : public QMainWindow, private GamePorts
{
    Q_OBJECT
public:
    // The files have been started (GameFiles::start); `values` are the
    // settings the game starts with.
    GameWindow(GameFiles &files, const SettingsValues &values, RandomSource &random, QWidget *parent = nullptr);
    ~GameWindow() override;

    // Other dialogs to open instead of the window's own settings dialog and
    // help window, which it otherwise makes when they are first opened.
    void setDialogs(QDialog *settingsDialog, QDialog *helpWindow);

    // Where each game goes when it ends; none by default.
    void setResults(ResultsFile *results);

    void setFieldSize(int fieldWidth, int fieldHeight);
    // Both leave the game on the welcome screen, open the dialog and return
    // at once; the field is blanked when the dialog closes.
    void showSettings();
    void showHelp();
    // F3: the results window, over a game dropped like F5's and F1's; nothing
    // without a results file.
    void showResults();

    // F2: a new game; a game in progress is dropped (and recorded so).
    void startNewGame();
    // A game in progress ends as dropped; the game itself goes on as the
    // caller makes it (a new game, the welcome screen, the exit).
    void dropRunningGame();

    Game &game() { return m_game; }
    const Game &game() const { return m_game; }

signals:
    // The window has been closed (its close box, Alt+F4 or the menu's exit):
    // the program is ending. Sent once the window is hidden.
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenu();
    void tick();
    void pressField();
    void finishRecord(GameOutcome outcome, std::optional<int> lostLane, GameRecorder::Clock::time_point at);
    void applySettings(qint32 laneCount, qint32 baseInterval);
    void showWriteFailure(const FileResult &result, const QList<GivenUp> &givenUp);
    void openDialog(QDialog *dialog);
    bool isUnmarkedRepeat(const QKeyEvent &press) const;

    // What the game reaches through this window.
    TickTimer &gameTimer() override;
    bool isWindowVisible() const override { return isVisible(); }
    void askPlayerName() override;
    void logPlayer(const QString &name) override;
    void logVictory() override;
    void logDefeat(int number) override;

    GameFiles &m_files;

    QMenuBar *m_menuBar;
    QWidget *m_client;
    FieldCanvas *m_field;
    QLabel *m_statusText;
    QLabel *m_keysText;
    FieldPainter m_painter;
    Game m_game;
    Timer *m_gameTimer = nullptr;

    QMenu *m_gameMenu = nullptr;
    QAction *m_newGameAction = nullptr;
    QAction *m_settingsAction = nullptr;
    QAction *m_resultsAction = nullptr;
    QAction *m_exitAction = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_helpAction = nullptr;

    QDialog *m_settingsDialog = nullptr;
    QDialog *m_helpWindow = nullptr;
    std::unique_ptr<SettingsDialog> m_ownSettingsDialog;
    std::unique_ptr<HelpWindow> m_ownHelpWindow;
    std::unique_ptr<ResultsWindow> m_resultsWindow;

    GameRecorder m_recorder;
    ResultsFile *m_results = nullptr;
    // The error box on the screen, if one is.
    QPointer<QMessageBox> m_failureBox;

    // The X server's time of the last Space release; 0 before the first.
    quint64 m_spaceReleasedAt = 0;
};
