// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/AppController.h"

#include "app/GameWindow.h"
#include "app/SplashWindow.h"
#include "platform/MessageBox.h"
#include "results/RecordNotice.h"
#include "settings/SettingsFile.h"

#include <QGuiApplication>

AppController::AppController(std::function<QString()> chooseFolder, RandomSource &random, QObject *parent)
    : QObject(parent),
      m_chooseFolder(std::move(chooseFolder)),
      m_random(random),
      m_resultsWorker(QStringLiteral("results"), ResultsFile::kDatabaseBound),
      m_files(m_worker, applicationTitle()),
      m_results(m_resultsWorker),
      // The desktop file's name is the icon's and the menu entry's.
      m_notifier(applicationTitle(), QGuiApplication::desktopFileName(), QGuiApplication::desktopFileName()),
      m_splash(std::make_unique<SplashWindow>())
{
    m_pictureTimer.setSingleShot(true);
    m_pictureTimer.setTimerType(Qt::PreciseTimer);
    m_pictureTimer.setInterval(kPictureTime);
    connect(&m_pictureTimer, &QTimer::timeout, this, [this] {
        m_pictureTimeOver = true;
        // Should the picture never have been painted (no screen to show it
        // on), the files are loaded now all the same.
        loadFiles();
        showGameWhenReady();
    });
    connect(m_splash.get(), &SplashWindow::pictureShown, this, &AppController::loadFiles);
    connect(m_splash.get(), &SplashWindow::faded, this, &AppController::fadeDone);
    connect(m_splash.get(), &SplashWindow::closeRequested, this, &AppController::pictureClosed);
    connect(&m_worker, &FileWorker::finished, this, &AppController::writesDone);
    connect(&m_resultsWorker, &FileWorker::finished, this, &AppController::writesDone);
    // Nothing of the game window changes for it; nothing waits for the bus.
    connect(&m_results, &ResultsFile::newRecord, this, [this](const StoredGame &game) {
        const RecordNotice notice = recordNotice(game);
        m_notifier.notify(notice.summary, notice.body);
    });
}

// The game window goes before the worker, whose jobs may still hold it as
// their context.
AppController::~AppController()
{
    m_game.reset();
}

void AppController::start()
{
    m_splash->showCentred();
    m_pictureTimer.start();
}

void AppController::loadFiles()
{
    if (m_loading)
        return;
    m_loading = true;
    m_files.start(m_chooseFolder, this, [this](const GameFiles::Start &start) { filesLoaded(start); });
}

void AppController::filesLoaded(const GameFiles::Start &start)
{
    m_start = start;
    m_loaded = true;
    // Behind the start-up's files, before the first game can end.
    m_results.setFolder(start.folder);
    m_results.importHistory(kHistoryFileName);
    if (m_ending) {
        finishWrites();
        return;
    }
    showGameWhenReady();
}

void AppController::showGameWhenReady()
{
    if (!m_loaded || !m_pictureTimeOver || m_game || m_ending)
        return;
    m_game = std::make_unique<GameWindow>(m_files, m_start.values, m_random);
    m_game->setResults(&m_results);
    connect(m_game.get(), &GameWindow::closed, this, &AppController::gameClosed);
    m_splash->hide();
    m_game->show();
    emit gameShown();
}

void AppController::gameClosed()
{
    m_ending = true;
    finishWrites();
    m_splash->startFade();
}

void AppController::pictureClosed()
{
    // Once the game window has come, the picture is only the end's.
    if (m_game || m_ending)
        return;
    m_ending = true;
    m_pictureTimer.stop();
    // The start-up's file work is finished first, however far it got: it
    // may not have begun (no picture painted yet) or still be waiting.
    loadFiles();
    m_splash->startFade();
    if (m_loaded)
        finishWrites();
}

void AppController::finishWrites()
{
    // The database is closed on its thread, within the exit's bound.
    m_results.close();
    // The writes still waiting go on during the fade, and a little after it,
    // in both queues at once.
    const auto within = std::chrono::milliseconds(SplashWindow::kFadeMs) + kExitGrace;
    m_worker.finish(within);
    m_resultsWorker.finish(within);
}

void AppController::fadeDone()
{
    m_faded = true;
    // Writes still waiting: the picture stays, the notice blinking, until
    // they are done or given up.
    if (m_queuesFinished < 2)
        m_splash->holdAfterFade();
    endWhenDone();
}

// Each worker has said which file and how many it gave up in the
// "migunok.files" log, which goes to standard error.
void AppController::writesDone()
{
    ++m_queuesFinished;
    endWhenDone();
}

void AppController::endWhenDone()
{
    if (m_faded && m_queuesFinished == 2)
        emit finished(0);
}
