// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The course of a run: the picture before any file work, the game once the
// picture has had its time and the files are loaded, and at the end the
// writes still waiting finished during the fade, or given up and counted.

#include "app/AppController.h"
#include "app/GameWindow.h"
#include "app/SplashWindow.h"
#include "platform/RandomSource.h"
#include "platform/TextCodec.h"
#include "platform/Timer.h"
#include "results/ResultsFile.h"

#include "DialogDriver.h"
#include "HeldLock.h"
#include "NamedChild.h"
#include "SettingsFileText.h"
#include "TempDir.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <semaphore>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const int kHang = HangMs();  // only against a hang

// Gives the game window a name, so no prompt comes, and stops its ticks.
void Quieten(GameWindow &window)
{
    window.game().setPlayerName(QStringLiteral("Тест"));
    namedChild<Timer>(window, "gameTimer")->setEnabled(false);
}

// Opens the settings, sets the lane count and presses OK.
void SetLanes(GameWindow &window, const QString &lanes)
{
    dialog_driver::ModalDriver driver(60000, 60000);
    driver.WhenModalAppears([lanes](QWidget *dialog) {
        auto *edit = namedChild<QLineEdit>(*dialog, "laneCountEdit");
        edit->setText(lanes);
        QTest::mouseClick(namedChild<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
    });
    window.showSettings();
    driver.Wait();
}

TEST(AppController, ThePictureComesFirstAndTheGameWaitsForThePictureTimeAndTheFiles)
{
    TempDir dir;
    TempDir::WriteBytes(dir.File("Программа.ini"), "count=7\r\ninterval=50\r\n");
    RandomSource random(5);
    std::binary_semaphore release(0);
    std::atomic<bool> asked {false};
    std::atomic<bool> pictureWasUp {false};
    AppController controller(
        [&] {
            // Set on the GUI thread before the job was handed to the worker.
            pictureWasUp = controller.splash().isPictureShown();
            asked = true;
            release.acquire();
            return dir.Path();
        },
        random);
    QSignalSpy gameShown(&controller, &AppController::gameShown);
    controller.start();
    EXPECT_TRUE(controller.splash().isVisible());

    // The file work starts once the picture is painted, not before.
    ASSERT_TRUE(WaitUntil([&] { return asked.load(); }));
    EXPECT_TRUE(pictureWasUp.load());
    // The picture's time runs out while the files are still loading: the
    // picture stays, and the game waits.
    ASSERT_TRUE(WaitUntil([&] { return controller.isPictureTimeOver(); }));
    QApplication::processEvents();
    EXPECT_TRUE(gameShown.isEmpty());
    EXPECT_TRUE(controller.splash().isVisible());
    EXPECT_EQ(controller.gameWindow(), nullptr);

    release.release();
    ASSERT_TRUE(WaitUntil([&] { return !gameShown.isEmpty(); }));
    GameWindow *game = controller.gameWindow();
    ASSERT_NE(game, nullptr);
    Quieten(*game);
    EXPECT_TRUE(game->isVisible());
    EXPECT_FALSE(controller.splash().isVisible());
    EXPECT_EQ(game->game().laneCount(), 7);
    EXPECT_EQ(game->game().baseInterval(), 50);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("Программа.ini")), settingsFileBytes(7, 50));

    QSignalSpy finished(&controller, &AppController::finished);
    game->close();
    ASSERT_TRUE(finished.wait(kHang));
    EXPECT_EQ(finished[0][0].toInt(), 0);
}

// Another copy holds the folder lock through the picture's time and lets it
// go within the bound: the picture stays up meanwhile, and the run plays
// with the file's values, which are rewritten as usual.
TEST(AppController, ALockHeldPastThePictureTimeKeepsThePictureAndTheFilesValuesAreUsed)
{
    TempDir dir;
    TempDir::WriteBytes(dir.File("Программа.ini"), "count=7\r\ninterval=50\r\n");
    RandomSource random(5);
    HeldLock lock(dir.Path());
    ASSERT_TRUE(lock.Held());
    AppController controller([&] { return dir.Path(); }, random);
    QSignalSpy gameShown(&controller, &AppController::gameShown);
    controller.start();
    ASSERT_TRUE(WaitUntil([&] { return controller.isPictureTimeOver(); }));
    QApplication::processEvents();
    EXPECT_TRUE(gameShown.isEmpty());
    EXPECT_TRUE(controller.splash().isVisible());

    lock.Release();
    ASSERT_TRUE(WaitUntil([&] { return !gameShown.isEmpty(); }));
    Quieten(*controller.gameWindow());
    EXPECT_EQ(controller.gameWindow()->game().laneCount(), 7);
    EXPECT_EQ(controller.gameWindow()->game().baseInterval(), 50);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("Программа.ini")), settingsFileBytes(7, 50));
    controller.gameWindow()->close();
    QSignalSpy finished(&controller, &AppController::finished);
    ASSERT_TRUE(finished.wait(kHang));
}

// The window manager's close on the picture before the game window came:
// the run ends as closing the game window ends it, with no game window. The
// start-up's file work, here still waiting for its folder, is finished
// first, and then the program ends with status 0.
TEST(AppController, ClosingThePictureBeforeTheGameEndsTheRunOnceTheStartUpFilesAreDone)
{
    TempDir dir;
    RandomSource random(5);
    std::binary_semaphore release(0);
    std::atomic<bool> asked {false};
    bool released = false;
    AppController controller(
        [&] {
            asked = true;
            release.acquire();
            return dir.Path();
        },
        random);
    // However the test ends, the file thread is let go before the
    // controller waits for it.
    const auto letGo = qScopeGuard([&] {
        if (!released)
            release.release();
    });
    QSignalSpy gameShown(&controller, &AppController::gameShown);
    QSignalSpy finished(&controller, &AppController::finished);
    QSignalSpy faded(&controller.splash(), &SplashWindow::faded);
    controller.start();
    ASSERT_TRUE(WaitUntil([&] { return asked.load(); }));

    // As the window manager's close arrives: through the window system.
    ASSERT_NE(controller.splash().windowHandle(), nullptr);
    controller.splash().windowHandle()->close();
    // The fade runs its course while the start-up job is held; the run
    // does not end before that job is done, and no game window comes.
    ASSERT_TRUE(WaitUntil([&] { return !faded.isEmpty() || controller.isPictureTimeOver(); }));
    EXPECT_EQ(faded.size(), 1);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(controller.splash().isVisible());

    release.release();
    released = true;
    ASSERT_TRUE(WaitUntil([&] { return !finished.isEmpty() || !gameShown.isEmpty(); }));
    EXPECT_TRUE(gameShown.isEmpty());
    EXPECT_EQ(controller.gameWindow(), nullptr);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].toInt(), 0);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("Программа.ini")), settingsFileBytes(4, 200));
    EXPECT_TRUE(QFileInfo::exists(dir.File("История.txt")));
    // Past the picture's time nothing opens the game after all.
    QTest::qWait(int(AppController::kPictureTime.count()));
    EXPECT_TRUE(gameShown.isEmpty());
}

// A settings change made while another copy holds the lock, and the game
// closed at once: the writes go on during the fade, no box comes, and the
// run ends with status 0 once they are in, or, with the lock held for good,
// once their time is up, saying which file and how many were given up.
TEST(AppController, ClosingFinishesTheWritesStillWaitingOrCountsWhatTheLockKeptOut)
{
    for (const bool heldForGood : {false, true}) {
        SCOPED_TRACE(heldForGood ? "lock held for good" : "lock let go during the fade");
        TempDir dir;
        // Closes, and fails on, any box left open when the case ends.
        dialog_driver::ModalDriver leftovers(60000, 60000);
        RandomSource random(5);
        AppController controller([&] { return dir.Path(); }, random);
        QSignalSpy gameShown(&controller, &AppController::gameShown);
        QSignalSpy finished(&controller, &AppController::finished);
        QSignalSpy writesFinished(&controller.worker(), &FileWorker::finished);
        controller.start();
        ASSERT_TRUE(WaitUntil([&] { return !gameShown.isEmpty(); }));
        GameWindow *game = controller.gameWindow();
        Quieten(*game);
        const QByteArray settingsBefore = TempDir::ReadBytes(dir.File("Программа.ini"));

        HeldLock lock(dir.Path());
        ASSERT_TRUE(lock.Held());
        ASSERT_TRUE(lock.Held());
        SetLanes(*game, QStringLiteral("7"));
        game->close();
        bool boxDuringFade = false;
        // The fade runs while the writes wait.
        ASSERT_TRUE(WaitUntil([&] {
            boxDuringFade = boxDuringFade || QApplication::activeModalWidget() != nullptr;
            return controller.splash().opacityLevel() < 128;
        }));
        if (!heldForGood)
            lock.Release();
        ASSERT_TRUE(WaitUntil([&] {
            boxDuringFade = boxDuringFade || QApplication::activeModalWidget() != nullptr;
            return !finished.isEmpty();
        }));
        EXPECT_FALSE(boxDuringFade);
        EXPECT_EQ(finished[0][0].toInt(), 0);
        ASSERT_EQ(writesFinished.size(), 1);
        const QList<GivenUp> givenUp = writesFinished[0][0].value<QList<GivenUp>>();
        if (heldForGood) {
            EXPECT_EQ(givenUp, QList<GivenUp>({{dir.File("Программа.ini"), 1}, {dir.File("История.txt"), 1}}));
            EXPECT_EQ(TempDir::ReadBytes(dir.File("Программа.ini")), settingsBefore);
            EXPECT_EQ(TempDir::ReadBytes(dir.File("История.txt")), QByteArray());
        } else {
            EXPECT_TRUE(givenUp.isEmpty());
            EXPECT_EQ(TempDir::ReadBytes(dir.File("Программа.ini")), settingsFileBytes(7, 200));
            EXPECT_EQ(TempDir::ReadBytes(dir.File("История.txt")),
                      encodeCp1251(u"   Параметры: count = 7; interval = 200\r\n"));
        }
    }
}

// However long the lock stays held, the writes are done with, or given up,
// by the end of the fade plus 3 s, as docs/files.md promises. Judged by a timer of
// that length started on the same thread right after the window closed: the
// event loop fires timers in the order they run out, however late a loaded
// machine makes both, so the worker's deadline must come first.
TEST(AppController, TheWritesEndByTheFadeAndThreeSecondsMoreWhateverHoldsTheLock)
{
    constexpr int kPromisedGraceMs = 3000;
    TempDir dir;
    dialog_driver::ModalDriver leftovers(60000, 60000);
    RandomSource random(5);
    AppController controller([&] { return dir.Path(); }, random);
    QSignalSpy gameShown(&controller, &AppController::gameShown);
    QSignalSpy writesFinished(&controller.worker(), &FileWorker::finished);
    controller.start();
    ASSERT_TRUE(WaitUntil([&] { return !gameShown.isEmpty(); }));
    GameWindow *game = controller.gameWindow();
    Quieten(*game);

    HeldLock lock(dir.Path());
    ASSERT_TRUE(lock.Held());
    SetLanes(*game, QStringLiteral("7"));
    QTimer judge;
    judge.setSingleShot(true);
    judge.setTimerType(Qt::PreciseTimer);
    bool writesEndedInTime = false;
    QObject::connect(&judge, &QTimer::timeout, [&] { writesEndedInTime = !writesFinished.isEmpty(); });
    // After the controller's own slot, which sets the worker's deadline.
    QObject::connect(game, &GameWindow::closed, &judge, [&] { judge.start(SplashWindow::kFadeMs + kPromisedGraceMs); });
    game->close();
    ASSERT_TRUE(WaitUntil([&] { return !writesFinished.isEmpty() && !judge.isActive(); }, kHang));
    EXPECT_TRUE(writesEndedInTime) << "the writes went on past the end of the fade plus 3 s";
    // The lock was held throughout: the deadline, not the lock, ended them.
    EXPECT_FALSE(writesFinished[0][0].value<QList<GivenUp>>().isEmpty());
}

// Another program holds the results database for good when the game window
// closes with a game running: the dropped games' records wait in the
// database's own queue, the history and settings writes are not held up by
// it, and the run still ends at the exit's time (the fade and the grace),
// long before the database's own bound, with the record counted as given up
// by the database's queue alone.
TEST(AppController, ADatabaseHeldForGoodAtTheExitHoldsUpNeitherTheOtherFilesNorTheEnd)
{
    TempDir dir;
    RandomSource random(5);
    AppController controller([&] { return dir.Path(); }, random);
    QSignalSpy gameShown(&controller, &AppController::gameShown);
    QSignalSpy finished(&controller, &AppController::finished);
    QSignalSpy filesFinished(&controller.worker(), &FileWorker::finished);
    QSignalSpy resultsFinished(&controller.resultsWorker(), &FileWorker::finished);
    controller.start();
    ASSERT_TRUE(WaitUntil([&] { return !gameShown.isEmpty(); }));
    GameWindow *game = controller.gameWindow();
    Quieten(*game);
    // A game dropped by the next makes the database.
    QSignalSpy recorded(&controller.results(), &ResultsFile::recorded);
    game->game().startNewGame();
    game->game().startNewGame();
    ASSERT_TRUE(WaitUntil([&] { return recorded.size() == 1; }));
    ASSERT_TRUE(recorded[0][0].value<FileResult>());

    sqlite3 *other = nullptr;
    const auto closeOther = qScopeGuard([&] { sqlite3_close(other); });
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(dir.File(kResultsFileName)).constData(), &other, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    SetLanes(*game, QStringLiteral("7"));
    game->game().startNewGame();
    // Timed on this thread, as the exit's own timers are: a machine slow
    // enough to stretch one stretches the other.
    QTimer databaseBound;
    databaseBound.setSingleShot(true);
    databaseBound.setTimerType(Qt::PreciseTimer);
    databaseBound.start(ResultsFile::kDatabaseBound);
    game->close();

    ASSERT_TRUE(WaitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_TRUE(databaseBound.isActive()) << "the exit waited for the database's own bound";
    EXPECT_EQ(finished[0][0].toInt(), 0);
    ASSERT_EQ(filesFinished.size(), 1);
    EXPECT_TRUE(filesFinished[0][0].value<QList<GivenUp>>().isEmpty());
    ASSERT_EQ(resultsFinished.size(), 1);
    // The game the settings dropped and the one the exit dropped.
    EXPECT_EQ(resultsFinished[0][0].value<QList<GivenUp>>(), QList<GivenUp>({{dir.File(kResultsFileName), 2}}));
    EXPECT_EQ(TempDir::ReadBytes(dir.File("Программа.ini")), settingsFileBytes(7, 200));
    EXPECT_EQ(TempDir::ReadBytes(dir.File("История.txt")),
              encodeCp1251(u"   Параметры: count = 7; interval = 200\r\n"));
}

}  // namespace
