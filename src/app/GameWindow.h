// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game window, the program's main window: the playing field, the two
// status texts, the game timer and the menu. It owns the game and connects
// it: to the field painter, to what it reaches through the window (the
// timer, the name prompt, the log on the file worker, never waited for),
// to the recording of its games for the results, and to the menu and the
// dialogs, which open modal to it and answer through signals.

#include "app/GameDialogs.h"
#include "app/WindowPorts.h"
#include "game/FieldPainter.h"
#include "game/Game.h"
#include "results/GameRecording.h"
#include "settings/GameFiles.h"

#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <QString>

class FieldCanvas;
class QDialog;
class QLabel;
class QMenuBar;
class QMessageBox;
class ResultsFile;
class Timer;

class GameWindow : public QMainWindow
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
    // Both leave the game on the welcome screen (a game in progress is
    // dropped), open the dialog and return at once; the field is blanked
    // when the dialog closes.
    void showSettings();
    void showHelp();
    // F3: the results window, over a game dropped like F5's and F1's; nothing
    // without a results file.
    void showResults();

    Game &game() { return m_game; }
    const Game &game() const { return m_game; }

signals:
    // The window has been closed (its close box, Alt+F4 or the menu's exit):
    // the program is ending. Sent once the window is hidden.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applySettings(qint32 laneCount, qint32 baseInterval);
    void showWriteFailure(const FileResult &result, const QList<GivenUp> &givenUp);

    GameFiles &m_files;

    QMenuBar *m_menuBar;
    QWidget *m_client;
    FieldCanvas *m_field;
    QLabel *m_statusText;
    QLabel *m_keysText;
    Timer *m_gameTimer;
    FieldPainter m_painter;
    WindowPorts m_ports;
    Game m_game;
    GameRecording m_recording;
    GameDialogs m_dialogs;
    QMetaObject::Connection m_toResults;
    QMetaObject::Connection m_resultsFailed;
    // The error box on the screen, if one is.
    QPointer<QMessageBox> m_failureBox;
};
