// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The course of a run, in one place: the picture first; the files loaded on
// the file thread while it is up; the game window once the picture has had
// its three seconds and the settings are loaded; when the game window
// closes, the picture fading out while the writes still waiting are
// finished (the text files' and the database's, each in a queue of its
// own), and then the end of the program with status 0. Closing the
// picture before the game window came ends the run the same way, once the
// start-up's file work is done. A new personal record is said on the
// desktop as a notification, as soon as the file thread has found it one.

#include "files/FileWorker.h"
#include "platform/DesktopNotifier.h"
#include "results/ResultsFile.h"
#include "settings/GameFiles.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class GameWindow;
class RandomSource;
class SplashWindow;

class AppController : public QObject
{
    Q_OBJECT
public:
    // `chooseFolder` picks (and makes) the data folder; it runs on the file thread.
    AppController(std::function<QString()> chooseFolder, RandomSource &random, QObject *parent = nullptr);
    ~AppController() override;

    // How long the picture stays before the game, and how long writes may
    // still wait after the fade before they are given up.
    static constexpr std::chrono::milliseconds kPictureTime {3000};
    static constexpr std::chrono::milliseconds kExitGrace {3000};

    // Shows the picture and sets everything going.
    void start();

    SplashWindow &splash() { return *m_splash; }
    // Made once the files are loaded; null before.
    GameWindow *gameWindow() { return m_game.get(); }
    // The text files' queue, and the results database's own.
    FileWorker &worker() { return m_worker; }
    FileWorker &resultsWorker() { return m_resultsWorker; }
    ResultsFile &results() { return m_results; }
    DesktopNotifier &notifier() { return m_notifier; }
    bool isPictureTimeOver() const { return m_pictureTimeOver; }

signals:
    // The game window has been made and shown.
    void gameShown();
    // The run is over: the program should end with this status.
    void finished(int status);

private:
    void loadFiles();
    void filesLoaded(const GameFiles::Start &start);
    void showGameWhenReady();
    void gameClosed();
    void pictureClosed();
    void finishWrites();
    void fadeDone();
    void writesDone();
    void endWhenDone();

    std::function<QString()> m_chooseFolder;
    RandomSource &m_random;
    FileWorker m_worker;
    FileWorker m_resultsWorker;
    GameFiles m_files;
    ResultsFile m_results;
    DesktopNotifier m_notifier;
    std::unique_ptr<SplashWindow> m_splash;
    std::unique_ptr<GameWindow> m_game;
    QTimer m_pictureTimer;
    GameFiles::Start m_start;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_pictureTimeOver = false;
    bool m_ending = false;
    bool m_faded = false;
    int m_queuesFinished = 0;
};
