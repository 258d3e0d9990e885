// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/GameWindow.h"
#include "files/LockedFolder.h"
#include "files/TextFileStore.h"
#include "platform/FieldCanvas.h"
#include "platform/RandomSource.h"
#include "platform/TextCodec.h"
#include "platform/Timer.h"
#include "results/ResultsDatabase.h"
#include "results/ResultsFile.h"
#include "settings/SettingsDialog.h"

#include "DialogDriver.h"
#include "NamedChild.h"
#include "SettingsFileText.h"
#include "StartedFiles.h"
#include "TempDir.h"
#include "WaitUntil.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <future>

namespace {

// A stand-in for the settings dialog or help window: records that it was
// opened, what the game state was then, and closes itself.
class AutoClosingDialog : public QDialog
{
public:
    int opened = 0;
    GameState stateWhenOpened = GameState::Playing;
    const Game *game = nullptr;
    void open() override
    {
        ++opened;
        if (game)
            stateWhenOpened = game->state();
        QDialog::open();
        QTimer::singleShot(20, this, [this] { done(0); });
    }
};

FieldCanvas *fieldOf(const GameWindow &window)
{
    return namedChild<FieldCanvas>(window, "field");
}

QLabel *statusTextOf(const GameWindow &window)
{
    return namedChild<QLabel>(window, "statusText");
}

QLabel *keysTextOf(const GameWindow &window)
{
    return namedChild<QLabel>(window, "keysText");
}

Timer *gameTimerOf(const GameWindow &window)
{
    return namedChild<Timer>(window, "gameTimer");
}

bool FieldIsBlank(const FieldCanvas &field)
{
    const QImage &image = field.image();
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                return false;
    return true;
}

class GameWindowTest : public ::testing::Test
{
protected:
    TempDir dir;
    RandomSource random {7};
};

TEST_F(GameWindowTest, FirstStartInAnEmptyFolderWritesDefaultsAndAnEmptyLog)
{
    StartedFiles files(dir.Path());
    GameWindow window(files.files, files.start.values, random);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("Программа.ini")), settingsFileBytes(4, 200));
    EXPECT_TRUE(QFileInfo::exists(dir.File("История.txt")));
    EXPECT_EQ(TempDir::ReadBytes(dir.File("История.txt")), QByteArray());
    EXPECT_EQ(window.game().laneCount(), 4);
    EXPECT_EQ(window.game().baseInterval(), 200);
    EXPECT_EQ(window.game().state(), GameState::Welcome);
    EXPECT_TRUE(window.game().playerName().isEmpty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Мигунок"));
    EXPECT_EQ(statusTextOf(window)->text(), QStringLiteral("Нет имени игрока!"));
    EXPECT_EQ(keysTextOf(window)->text(), QString());
    EXPECT_EQ(gameTimerOf(window)->interval(), 100);
    EXPECT_TRUE(gameTimerOf(window)->isEnabled());
}

TEST_F(GameWindowTest, StartKeepsTheFilesValuesAndRewritesTheLayout)
{
    TempDir::WriteBytes(dir.File("Программа.ini"), encodeCp1251(u"; a comment\ncount=7\nother=1\ninterval= 0 мс\n"));
    StartedFiles files(dir.Path());
    GameWindow window(files.files, files.start.values, random);
    EXPECT_EQ(window.game().laneCount(), 7);
    EXPECT_EQ(window.game().baseInterval(), 0);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("Программа.ini")), settingsFileBytes("7", " 0 мс"));
}

TEST_F(GameWindowTest, SizeFieldPlacesTheFieldTheTextsAndTheClientArea)
{
    StartedFiles files(dir.Path());
    GameWindow window(files.files, files.start.values, random);
    struct Case
    {
        int width, height, clientWidth, clientHeight;
    };
    for (const Case c : {Case {600, 500, 900, 500}, Case {200, 100, 550, 120}, Case {250, 120, 550, 120},
                         Case {700, 600, 1000, 600}}) {
        window.setFieldSize(c.width, c.height);
        EXPECT_EQ(fieldOf(window)->geometry(), QRect(0, 0, c.width, c.height));
        EXPECT_EQ(statusTextOf(window)->pos(), QPoint(c.width + 4, 8));
        EXPECT_EQ(keysTextOf(window)->pos(), QPoint(c.width + 4, 64));
        EXPECT_EQ(namedChild<QWidget>(window, "client")->size(), QSize(c.clientWidth, c.clientHeight))
            << c.width << "x" << c.height;
    }
}

TEST_F(GameWindowTest, TheWindowHasAFixedSizeWithNoMaximiseBox)
{
    StartedFiles files(dir.Path());
    GameWindow window(files.files, files.start.values, random);
    window.show();
    QApplication::processEvents();
    const QSize size = window.size();
    EXPECT_EQ(window.minimumSize(), size);
    EXPECT_EQ(window.maximumSize(), size);
    EXPECT_GE(size.height(), 500 + namedChild<QMenuBar>(window, "menuBar")->height());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    gameTimerOf(window)->setEnabled(false);
}

TEST_F(GameWindowTest, TheMenuHasItsItemsShortcutsAndSeparatorsInOrder)
{
    StartedFiles files(dir.Path());
    GameWindow window(files.files, files.start.values, random);
    const QList<QAction *> top = namedChild<QMenuBar>(window, "menuBar")->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), QStringLiteral("Игра"));
    EXPECT_EQ(top[1]->text(), QStringLiteral("Справка"));

    QStringList game;
    for (QAction *a : namedChild<QMenu>(window, "gameMenu")->actions())
        game << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'|' + a->shortcut().toString());
    EXPECT_EQ(game, (QStringList {"Новая игра|F2", "-", "Параметры...|F5", "Результаты...|F3", "-", "Выход|Alt+F4"}));
    ASSERT_EQ(namedChild<QMenu>(window, "helpMenu")->actions().size(), 1);
    const QAction *help = namedChild<QAction>(window, "helpAction");
    EXPECT_EQ(help->text(), QStringLiteral("Вызов справки..."));
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
}

// A job that holds the file thread until it is let go (at the latest when
// it goes away, so that a failed test does not leave the thread stuck).
class HeldFileThread
{
public:
    explicit HeldFileThread(FileWorker &worker)
    {
        worker.submit(QString(), [gate = m_gate.get_future().share()] {
            gate.wait();
            return FileResult();
        });
    }
    ~HeldFileThread() { release(); }
    void release()
    {
        if (!std::exchange(m_released, true))
            m_gate.set_value();
    }

private:
    std::promise<void> m_gate;
    bool m_released = false;
};

// The file's values the file thread read for one opening of the settings
// dialog are not put into a later one: the player applied others meanwhile.
TEST_F(GameWindowTest, ALateReadOfTheSettingsFileIsNotShownInALaterOpening)
{
    StartedFiles files(dir.Path());
    GameWindow window(files.files, files.start.values, random);
    gameTimerOf(window)->setEnabled(false);
    const auto shown = [&window] {
        const auto *dialog = window.findChild<SettingsDialog *>();
        return (namedChild<QLineEdit>(*dialog, "laneCountEdit")->text() + u' '
                + namedChild<QLineEdit>(*dialog, "delayEdit")->text())
            .toStdString();
    };

    HeldFileThread first(files.worker);
    window.showSettings();  // its read waits behind the first hold
    auto *dialog = window.findChild<SettingsDialog *>();
    ASSERT_NE(dialog, nullptr);
    namedChild<QLineEdit>(*dialog, "laneCountEdit")->setText(QStringLiteral("7"));
    namedChild<QLineEdit>(*dialog, "delayEdit")->setText(QStringLiteral("50"));
    QTest::mouseClick(namedChild<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
    ASSERT_EQ(window.game().laneCount(), 7);
    // Answered after the first opening's read and the save, as every job's
    // answer comes in the order the jobs ran.
    bool passed = false;
    files.worker.submit(
        QString(), [] { return FileResult(); }, &window, [&passed](const FileResult &) { passed = true; });
    HeldFileThread second(files.worker);
    window.showSettings();  // its read waits behind the second hold
    ASSERT_EQ(shown(), "7 50");

    // The first opening's read, made before the new values were saved, is
    // answered now, while the second's still waits.
    first.release();
    ASSERT_TRUE(WaitUntil([&] { return passed; }));
    EXPECT_EQ(shown(), "7 50");
    second.release();
    files.Flush();
    EXPECT_EQ(shown(), "7 50");
    dialog->close();
}

TEST_F(GameWindowTest, ItsSettingsDialogShowsTheGamesValuesAndAppliesThemToTheGame)
{
    TempDir::WriteBytes(dir.File("Программа.ini"), encodeCp1251(u"count=300\ninterval=0\n"));
    StartedFiles files(dir.Path());
    GameWindow window(files.files, files.start.values, random);
    gameTimerOf(window)->setEnabled(false);
    // The file's count is out of range: the game plays with the default,
    // and the dialog shows what the game plays with.
    ASSERT_EQ(window.game().laneCount(), 4);
    QStringList shown;
    dialog_driver::ModalDriver driver;
    auto fillAndConfirm = [&](const QString &count, const QString &interval, bool random) {
        driver.WhenModalAppears([&shown, count, interval, random](QWidget *dialog) {
            auto *countEdit = namedChild<QLineEdit>(*dialog, "laneCountEdit");
            auto *delayEdit = namedChild<QLineEdit>(*dialog, "delayEdit");
            auto *randomBox = namedChild<QCheckBox>(*dialog, "randomDelayBox");
            shown << countEdit->text() + u' ' + delayEdit->text() + (randomBox->isChecked() ? u'+' : u'-');
            countEdit->setText(count);
            delayEdit->setText(interval);
            randomBox->setChecked(random);
            QTest::mouseClick(namedChild<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
        });
    };

    fillAndConfirm(QStringLiteral("7"), QStringLiteral("50"), false);
    window.showSettings();
    ASSERT_TRUE(driver.Wait());
    EXPECT_EQ(window.game().laneCount(), 7);
    EXPECT_EQ(window.game().baseInterval(), 50);
    fillAndConfirm(QStringLiteral("5"), QStringLiteral("50"), true);
    window.showSettings();
    ASSERT_TRUE(driver.Wait());
    EXPECT_EQ(window.game().laneCount(), 5);
    EXPECT_EQ(window.game().baseInterval(), 0);

    EXPECT_EQ(shown, QStringList({"4 0+", "7 50-"}));
    files.Flush();
    EXPECT_EQ(TempDir::ReadBytes(dir.File("Программа.ini")), settingsFileBytes(5, 0));
    EXPECT_EQ(TempDir::ReadBytes(dir.File("История.txt")),
              encodeCp1251(u"   Параметры: count = 7; interval = 50\r\n   Параметры: count = 5; interval = 0\r\n"));
}

class ShownGameWindowTest : public GameWindowTest
{
protected:
    void SetUp() override
    {
        files = std::make_unique<StartedFiles>(dir.Path());
        window = std::make_unique<GameWindow>(files->files, files->start.values, random);
        // The name prompt belongs to the first welcome tick; give the game a
        // name and keep the tick out of the way so keys reach this window.
        window->game().setPlayerName(QStringLiteral("Тест"));
        gameTimerOf(*window)->setEnabled(false);
        settings.game = help.game = &window->game();
        window->setDialogs(&settings, &help);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), HangMs()));
        fieldOf(*window)->setFocus();
    }
    void TearDown() override { window.reset(); }

    std::unique_ptr<StartedFiles> files;
    std::unique_ptr<GameWindow> window;
    AutoClosingDialog settings;
    AutoClosingDialog help;
};

TEST_F(ShownGameWindowTest, F2StartsAGameWhileTheFieldHasFocus)
{
    QTest::keyClick(fieldOf(*window), Qt::Key_F2);
    EXPECT_EQ(window->game().state(), GameState::Playing);
    EXPECT_EQ(window->game().currentLane(), 3);
    EXPECT_EQ(gameTimerOf(*window)->interval(), 200);
}

TEST_F(ShownGameWindowTest, APressOnTheFieldReachesTheGame)
{
    QTest::keyClick(fieldOf(*window), Qt::Key_F2);
    QTest::mouseClick(fieldOf(*window), Qt::RightButton, Qt::NoModifier, QPoint(590, 490));
    EXPECT_EQ(window->game().currentLane(), 2);  // a hit before the first tick
}

// Space anywhere in the window judges the lane as a mouse button on the field
// does, at once; held down, its repeats are no further presses.
TEST_F(ShownGameWindowTest, SpaceIsAPressOnTheField)
{
    enum class By { Mouse, Space };
    struct Case
    {
        By by;
        bool lit;
        GameState state;
        int lane;
    };
    for (const Case c :
         {Case {By::Mouse, true, GameState::Playing, 2}, Case {By::Space, true, GameState::Playing, 2},
          Case {By::Mouse, false, GameState::Defeat, 3}, Case {By::Space, false, GameState::Defeat, 3}}) {
        QTest::keyClick(window.get(), Qt::Key_F2);
        if (!c.lit)
            window->game().tick();  // the bottom lane goes dark
        if (c.by == By::Mouse)
            QTest::mousePress(fieldOf(*window), Qt::LeftButton, {}, QPoint(300, 300));
        else
            QTest::keyPress(fieldOf(*window), Qt::Key_Space);
        // No event loop turn: the verdict is in before the key's handler returns.
        EXPECT_EQ(window->game().state(), c.state) << int(c.by) << c.lit;
        EXPECT_EQ(window->game().currentLane(), c.lane) << int(c.by) << c.lit;
        QTest::mouseRelease(fieldOf(*window), Qt::LeftButton, {}, QPoint(300, 300));
        QTest::keyRelease(fieldOf(*window), Qt::Key_Space);
    }

    QTest::keyClick(window.get(), Qt::Key_F2);
    QTest::keyPress(window.get(), Qt::Key_Space);
    ASSERT_EQ(window->game().currentLane(), 2);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(window.get(), &repeat);
    EXPECT_EQ(window->game().currentLane(), 2);
    EXPECT_EQ(window->game().state(), GameState::Playing);
}

// A Space key event with the X server's time stamp, sent where the focus is.
void sendSpace(QWidget *to, QEvent::Type type, quint64 time)
{
    QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    event.setTimestamp(time);
    QApplication::sendEvent(to, &event);
}

// On a loaded machine X hands some of a held key's repeats over as a release
// and a press of the same moment, and Qt, finding no press queued behind
// the release yet, does not mark them as repeats. They are still one press.
TEST_F(ShownGameWindowTest, AHeldSpacesUnmarkedRepeatsAreNoFurtherPresses)
{
    QTest::keyClick(window.get(), Qt::Key_F2);
    QWidget *field = fieldOf(*window);
    sendSpace(field, QEvent::KeyPress, 1000);
    ASSERT_EQ(window->game().currentLane(), 2);
    for (quint64 time : {1030, 1063, 1096}) {
        sendSpace(field, QEvent::KeyRelease, time);
        sendSpace(field, QEvent::KeyPress, time);
        EXPECT_EQ(window->game().currentLane(), 2) << time;
    }
    sendSpace(field, QEvent::KeyRelease, 1120);
    // Let go and pressed again: a press of its own.
    sendSpace(field, QEvent::KeyPress, 1250);
    EXPECT_EQ(window->game().currentLane(), 1);
    sendSpace(field, QEvent::KeyRelease, 1300);
    EXPECT_EQ(window->game().state(), GameState::Playing);
}

TEST_F(ShownGameWindowTest, SettingsAndHelpDropTheGameAndLeaveTheFieldBlank)
{
    struct Case
    {
        Qt::Key key;
        AutoClosingDialog *dialog;
    };
    for (const Case c : {Case {Qt::Key_F5, &settings}, Case {Qt::Key_F1, &help}}) {
        // Without a window manager nobody hands the focus back after a dialog.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), HangMs()));
        QTest::keyClick(fieldOf(*window), Qt::Key_F2);
        ASSERT_EQ(window->game().state(), GameState::Playing);
        window->game().tick();  // draws the lanes
        ASSERT_FALSE(FieldIsBlank(*fieldOf(*window)));
        const int before = c.dialog->opened;
        QTest::keyClick(fieldOf(*window), c.key);
        // The shortcut may arrive through the event loop; wait for the dialog to come and go.
        EXPECT_TRUE(WaitUntil([&] { return c.dialog->opened == before + 1 && !c.dialog->isVisible(); }));
        EXPECT_EQ(c.dialog->opened, before + 1);
        EXPECT_EQ(c.dialog->stateWhenOpened, GameState::Welcome);
        EXPECT_EQ(window->game().state(), GameState::Welcome);
        EXPECT_TRUE(FieldIsBlank(*fieldOf(*window)));
    }
    // A dropped game writes no history line.
    files->Flush();
    EXPECT_EQ(TempDir::ReadBytes(dir.File("История.txt")), QByteArray());
}

// The press only draws and submits: the line is written on the file thread,
// and the red lane is on the field whatever the disk does.
TEST_F(ShownGameWindowTest, ADefeatDrawsTheRedLaneAndLogsItsLineOnTheFileThread)
{
    FieldCanvas *field = fieldOf(*window);
    QTest::keyClick(field, Qt::Key_F2);
    window->game().tick();  // the bottom lane goes dark
    QApplication::processEvents();
    const Lane &bottom = window->game().lanes().last();
    const QPoint laneMiddle(bottom.left + bottom.width / 2, bottom.top + bottom.height / 2);

    QTest::mousePress(field, Qt::LeftButton, {}, QPoint(300, 300));
    ASSERT_EQ(window->game().state(), GameState::Defeat);
    const QImage &image = field->image();
    EXPECT_EQ(image.pixelColor((QPointF(laneMiddle) * image.devicePixelRatio()).toPoint()), QColor(255, 0, 0));
    files->Flush();
    EXPECT_TRUE(TempDir::ReadBytes(dir.File("История.txt")).contains(encodeCp1251(u"Поражение! 4 полоса сверху.")));
}

TEST_F(GameWindowTest, ThePromptAndTheDialogsAreWindowsOfTheirOwnOverTheGameWindow)
{
    StartedFiles files(dir.Path());
    GameWindow window(files.files, files.start.values, random);
    gameTimerOf(window)->setEnabled(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, HangMs()));

    struct Seen
    {
        QWidget *parent = nullptr;
        bool ownWindow = false;
        Qt::WindowModality modality = Qt::NonModal;
        QWindow *transientParent = nullptr;
    };
    auto look = [](Seen &seen, QWidget *dialog) {
        seen.parent = dialog->parentWidget();
        seen.ownWindow = dialog->isWindow() && dialog->windowType() == Qt::Dialog;
        seen.modality = dialog->windowModality();
        seen.transientParent = dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
    };
    Seen prompt, settings, help;
    dialog_driver::ModalDriver driver;
    driver.WhenModalAppears([&](QWidget *dialog) {
        look(prompt, dialog);
        dialog_driver::TypeText(dialog->focusWidget(), QStringLiteral("Вася"));
        QTest::mouseClick(namedChild<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
    });
    window.game().tick();  // the first welcome tick asks for the name
    ASSERT_TRUE(driver.Wait());
    ASSERT_EQ(window.game().playerName(), QStringLiteral("Вася"));
    driver.WhenModalAppears([&](QWidget *dialog) {
        look(settings, dialog);
        dialog->close();
    });
    window.showSettings();
    ASSERT_TRUE(driver.Wait());
    driver.WhenModalAppears([&](QWidget *dialog) {
        look(help, dialog);
        dialog->close();
    });
    window.showHelp();
    ASSERT_TRUE(driver.Wait());

    for (const Seen *seen : {&prompt, &settings, &help}) {
        EXPECT_EQ(seen->parent, &window);
        EXPECT_TRUE(seen->ownWindow);
        // Modal to the game window alone, opened without a loop of its own.
        EXPECT_EQ(seen->modality, Qt::WindowModal);
        EXPECT_EQ(seen->transientParent, window.windowHandle());
    }
}

// Activation counted as it happens, so that a test knows the window had the
// keyboard for a moment even when something takes it away at once.
class ActivationCount : public QObject
{
public:
    explicit ActivationCount(QWidget *window) : m_window(window) { window->installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowActivate)
            ++count;
        return false;
    }

private:
    QWidget *m_window;
};

// A compositor that gives the game window the keyboard when it is clicked
// while a dialog is open: the dialog takes it back, since the game window
// takes no key then.
TEST_F(GameWindowTest, TheGameWindowActivatedUnderADialogHandsTheKeyboardBack)
{
    StartedFiles files(dir.Path());
    GameWindow window(files.files, files.start.values, random);
    gameTimerOf(window)->setEnabled(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, HangMs()));
    ActivationCount gameActivations(&window);

    struct Case
    {
        const char *name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"name prompt", [&] { window.game().tick(); }},
        {"settings", [&] { window.showSettings(); }},
        {"help", [&] { window.showHelp(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        QWidget *dialog = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; }));
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, HangMs()));
        const int before = gameActivations.count;
        window.activateWindow();
        ASSERT_TRUE(WaitUntil([&] { return gameActivations.count > before; }));
        EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == dialog; }));
        dialog->close();
        ASSERT_TRUE(WaitUntil([&] { return !QApplication::activeModalWidget(); }));
    }
}

// While the name prompt is up the game window takes no key and no tick; when
// the name comes, the player line is handed to the log, then the timer runs
// again and the welcome screen is drawn.
TEST_F(GameWindowTest, TheGameWindowWaitsForTheNameWithoutALoopOfItsOwn)
{
    StartedFiles files(dir.Path());
    GameWindow window(files.files, files.start.values, random);
    Timer *timer = gameTimerOf(window);
    timer->setEnabled(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, HangMs()));

    window.game().tick();
    // The tick has returned with the prompt open.
    QWidget *prompt = QApplication::activeModalWidget();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(window.game().isAskingName());
    EXPECT_FALSE(timer->isEnabled());
    EXPECT_EQ(statusTextOf(window)->text(), QStringLiteral("Нет имени игрока!"));

    // F2 through the window system does not reach the window behind the prompt.
    QTest::keyClick(window.windowHandle(), Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_EQ(window.game().state(), GameState::Welcome);

    dialog_driver::TypeText(prompt->focusWidget(), QStringLiteral("Вася"));
    QTest::keyClick(prompt->focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_EQ(window.game().playerName(), QStringLiteral("Вася"));
    EXPECT_TRUE(timer->isEnabled());
    EXPECT_TRUE(statusTextOf(window)->text().startsWith(QStringLiteral("Вася!")));
    timer->setEnabled(false);
    files.Flush();
    EXPECT_TRUE(TempDir::ReadBytes(dir.File("История.txt")).startsWith(encodeCp1251(u"Вася :> ")));
}

// The window is the program's main window: a screen reader announces it as
// the application's window (a frame), not as a dialog.
TEST_F(GameWindowTest, ItIsTheApplicationsMainWindowToAScreenReader)
{
    StartedFiles files(dir.Path());
    GameWindow window(files.files, files.start.values, random);
    gameTimerOf(window)->setEnabled(false);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Window);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Мигунок"));
}

TEST_F(GameWindowTest, TheWindowAndItsDialogsAreCentredOnTheScreenEveryTimeTheyAreShown)
{
    StartedFiles files(dir.Path());
    GameWindow window(files.files, files.start.values, random);
    gameTimerOf(window)->setEnabled(false);
    window.game().setPlayerName(QStringLiteral("Тест"));
    // Smaller than the offscreen screen, which would otherwise push it back in.
    window.setFieldSize(300, 300);
    const QRect area = window.screen()->availableGeometry();
    // Twice the distance between the frame's centre and the free area's:
    // 1 allows for an odd size.
    auto offCentre = [&area](const QWidget *w) {
        const QRect frame = w->frameGeometry();
        return QPoint(frame.x() * 2 + frame.width() - area.width() - area.x() * 2,
                      frame.y() * 2 + frame.height() - area.height() - area.y() * 2);
    };
    // Where a player might have dragged it.
    window.move(area.topLeft());
    window.show();
    // Centred at the show, and again should the frame turn out to differ:
    // waited for, with a deadline only against a hang.
    auto centred = [&offCentre](const QWidget *w) { return offCentre(w).manhattanLength() <= 2; };
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, HangMs()));
    EXPECT_TRUE(WaitUntil([&] { return centred(&window); })) << offCentre(&window).x() << "," << offCentre(&window).y();

    dialog_driver::ModalDriver driver(5000, 60000);
    for (void (GameWindow::*open)() : {&GameWindow::showSettings, &GameWindow::showHelp}) {
        QList<QPoint> shown;
        for (int opening = 0; opening < 2; ++opening) {
            driver.WhenModalAppears([&](QWidget *dialog) {
                // Whether it got there is checked below, for both showings.
                static_cast<void>(WaitUntil([&] { return centred(dialog); }));
                shown << offCentre(dialog);
                dialog->move(area.topLeft());
                dialog->close();
            });
            (window.*open)();
            ASSERT_TRUE(driver.Wait());
        }
        ASSERT_EQ(shown.size(), 2);
        for (const QPoint &off : shown)
            EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
    }
}

TEST_F(GameWindowTest, AWindowLargerThanTheScreenKeepsItsTopLeftCornerOnIt)
{
    StartedFiles files(dir.Path());
    GameWindow window(files.files, files.start.values, random);
    gameTimerOf(window)->setEnabled(false);
    window.game().setPlayerName(QStringLiteral("Тест"));
    const QRect area = window.screen()->availableGeometry();
    // Wider and taller than the free area, so centring would push its corner off.
    window.setFieldSize(area.width(), area.height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, HangMs()));
    const QRect frame = window.frameGeometry();
    ASSERT_GT(frame.width(), area.width());
    EXPECT_EQ(frame.topLeft(), area.topLeft());
}

TEST_F(ShownGameWindowTest, EscDoesNotCloseTheWindowButAltF4Does)
{
    QTest::keyClick(fieldOf(*window), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(fieldOf(*window), Qt::Key_F4, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

// Every game that ends goes to the results as one record: won, lost, and
// dropped by F2, F5, F1 and the exit, each with its presses as judged.
TEST_F(ShownGameWindowTest, EveryEndedGameIsRecordedWithItsPresses)
{
    ResultsFile results(files->worker);
    results.setFolder(dir.Path());
    window->setResults(&results);
    QSignalSpy recorded(&results, &ResultsFile::recorded);
    FieldCanvas *field = fieldOf(*window);
    const auto space = [&] { QTest::keyClick(field, Qt::Key_Space); };
    const auto key = [&](Qt::Key key) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), HangMs()));
        QTest::keyClick(field, key);
    };

    key(Qt::Key_F2);  // won: four hits before the first tick
    for (int i = 0; i < 4; ++i)
        space();
    key(Qt::Key_F2);  // lost on the bottom lane, dark after a tick
    window->game().tick();
    space();
    key(Qt::Key_F2);  // one hit, then dropped by F2
    space();
    key(Qt::Key_F2);  // dropped by F5
    key(Qt::Key_F5);
    ASSERT_TRUE(WaitUntil([&] { return !settings.isVisible(); }));
    key(Qt::Key_F2);  // dropped by F1
    key(Qt::Key_F1);
    ASSERT_TRUE(WaitUntil([&] { return !help.isVisible(); }));
    key(Qt::Key_F2);  // dropped by the exit
    window->close();

    ASSERT_TRUE(WaitUntil([&] { return recorded.size() == 6; }));
    files->Flush();
    QStringList games;
    QStringList presses;
    files->worker.submit(QString(), [&] {
        ResultsDatabase db;
        FileResult result = db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadOnly);
        if (result)
            result = db.forEachGame([&](const StoredGame &stored) {
                games.append(QStringLiteral("%1 %2 %3 %4 %5 %6")
                                 .arg(outcomeName(stored.game.outcome), stored.game.player)
                                 .arg(stored.game.lanes.value_or(-1))
                                 .arg(stored.game.startDelayMs.value_or(-1))
                                 .arg(stored.game.lanesClimbed.value_or(-1))
                                 .arg(stored.game.lostLane.value_or(-1)));
            });
        if (result)
            result = db.forEachPress([&](const StoredPress &press) {
                presses.append(QStringLiteral("%1:%2 %3")
                                   .arg(press.game)
                                   .arg(press.record.lane)
                                   .arg(phaseName(press.record.phase)));
            });
        return result;
    });
    files->Flush();

    EXPECT_EQ(games,
              QStringList({"won Тест 4 200 4 -1", "lost Тест 4 200 0 4", "dropped Тест 4 200 1 -1",
                           "dropped Тест 4 200 0 -1", "dropped Тест 4 200 0 -1", "dropped Тест 4 200 0 -1"}));
    EXPECT_EQ(presses, QStringList({"1:4 lit", "1:3 lit", "1:2 lit", "1:1 lit", "2:4 dark", "3:4 lit"}));
    // The history log got the lines it always got, and no others.
    EXPECT_EQ(TempDir::ReadBytes(dir.File("История.txt")),
              encodeCp1251(u"   Победа!\r\n   Поражение! 4 полоса сверху.\r\n"));
}

// F3 drops the game as F5 and F1 do, and the results window, opened over
// the game window, already counts the dropped game; Esc closes it.
TEST_F(ShownGameWindowTest, F3DropsTheGameAndOpensTheResultsWindowThatCountsIt)
{
    ResultsFile results(files->worker);
    results.setFolder(dir.Path());
    window->setResults(&results);
    QSignalSpy recorded(&results, &ResultsFile::recorded);
    FieldCanvas *field = fieldOf(*window);
    QTest::keyClick(field, Qt::Key_F2);
    QTest::keyClick(field, Qt::Key_Space);
    ASSERT_EQ(window->game().state(), GameState::Playing);

    QString title;
    GameState stateWhenOpened = GameState::Playing;
    QStringList shownGames;
    dialog_driver::ModalDriver driver;
    driver.WhenModalAppears([&](QWidget *dialog) {
        title = dialog->windowTitle();
        stateWhenOpened = window->game().state();
        EXPECT_EQ(dialog->parentWidget(), window.get());
        const QAbstractItemModel *games = namedChild<QTableView>(*dialog, "gamesTable")->model();
        // The tables come once the file thread has answered.
        if (!driver.WaitFor([&] { return namedChild<QTabWidget>(*dialog, "tabs")->isVisible(); }))
            return;
        const auto cell = [games](int row, int column) { return games->index(row, column).data().toString(); };
        for (int row = 0; row < games->rowCount(); ++row)
            shownGames << cell(row, 1) + u' ' + cell(row, 4) + u' ' + cell(row, 5);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::keyClick(field, Qt::Key_F3);
    ASSERT_TRUE(driver.Wait());
    EXPECT_EQ(title, QStringLiteral("Результаты"));
    EXPECT_EQ(stateWhenOpened, GameState::Welcome);
    EXPECT_EQ(window->game().state(), GameState::Welcome);
    EXPECT_EQ(shownGames, QStringList({"Тест прервана 1"}));
    ASSERT_EQ(recorded.size(), 1);
}

}  // namespace

namespace {

// A store call on the GUI thread of a window program stops it at once, so a
// disk wait can never come back into the windows unnoticed; the same call
// on the file thread goes through.
TEST(FileThreadCheck, AStoreCallOnTheGuiThreadStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    EXPECT_DEATH(appendLine(FilePlace::of(dir.File("История.txt")), QStringLiteral("line")), "ran on the GUI thread");
    EXPECT_DEATH(lookupFolded(FilePlace::of(dir.File("История.txt"))), "ran on the GUI thread");

    StartedFiles files(dir.Path());
    files.files.logLine(QStringLiteral("line"));
    files.Flush();
    EXPECT_EQ(TempDir::ReadBytes(dir.File("История.txt")), "line\r\n");
}

// Two copies of the game in one folder: each settings dialog shows what the
// file holds when it opens, so a save writes back only values its player
// saw. Copy A sets 7 lanes; copy B, started before that, then sets 300 ms.
TEST(TwoCopies, ASaveNeverWritesBackAValueItsPlayerDidNotSee)
{
    TempDir dir;
    RandomSource random {7};
    StartedFiles filesA(dir.Path());
    StartedFiles filesB(dir.Path());
    GameWindow copyA(filesA.files, filesA.start.values, random);
    GameWindow copyB(filesB.files, filesB.start.values, random);
    for (GameWindow *copy : {&copyA, &copyB})
        namedChild<Timer>(*copy, "gameTimer")->setEnabled(false);

    // The player waits until the dialog shows `expectedCount`, changes one
    // field and presses OK.
    dialog_driver::ModalDriver driver(5000, 60000);
    const auto changeAndConfirm = [&driver](const QString &expectedCount, const char *field, const QString &value) {
        driver.WhenModalAppears([=](QWidget *dialog) {
            auto *countEdit = namedChild<QLineEdit>(*dialog, "laneCountEdit");
            EXPECT_TRUE(WaitUntil([&] { return countEdit->text() == expectedCount; }))
                << "the dialog shows " << countEdit->text().toStdString();
            auto *edit = namedChild<QLineEdit>(*dialog, field);
            edit->clear();
            QTest::keyClicks(edit, value);
            QTest::mouseClick(namedChild<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
        });
    };
    changeAndConfirm(QStringLiteral("4"), "laneCountEdit", QStringLiteral("7"));
    copyA.showSettings();
    ASSERT_TRUE(driver.Wait());
    filesA.Flush();
    ASSERT_EQ(TempDir::ReadBytes(dir.File("Программа.ini")), settingsFileBytes(7, 200));

    changeAndConfirm(QStringLiteral("7"), "delayEdit", QStringLiteral("300"));
    copyB.showSettings();
    ASSERT_TRUE(driver.Wait());
    filesB.Flush();
    EXPECT_EQ(TempDir::ReadBytes(dir.File("Программа.ini")), settingsFileBytes(7, 300));
    EXPECT_EQ(copyB.game().laneCount(), 7);
    EXPECT_EQ(copyB.game().baseInterval(), 300);
}

}  // namespace

namespace {

// The save goes to the file thread; when it fails, one error box over the
// game window names the file and the reason, and the values apply all the
// same, the history line included.
TEST(GameWindowFiles, AFailedSaveShowsOneErrorBoxOverTheGameWindow)
{
    TempDir dir;
    RandomSource random {7};
    StartedFiles files(dir.Path());
    const QString path = dir.File("Программа.ini");
    // A file with no write bit is never written, whoever runs the game.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray before = TempDir::ReadBytes(path);
    GameWindow window(files.files, files.start.values, random);
    namedChild<Timer>(window, "gameTimer")->setEnabled(false);
    window.show();

    QStringList boxes;
    QWidget *boxParent = nullptr;
    dialog_driver::ModalDriver driver(60000, 60000);
    driver.WhenModalAppears([](QWidget *dialog) {
        namedChild<QLineEdit>(*dialog, "laneCountEdit")->setText(QStringLiteral("5"));
        QTest::mouseClick(namedChild<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
    });
    driver.WhenModalAppears([&](QWidget *box) {
        boxes << static_cast<QMessageBox *>(box)->text();
        boxParent = box->parentWidget();
        EXPECT_EQ(static_cast<QMessageBox *>(box)->icon(), QMessageBox::Critical);
        QTest::mouseClick(static_cast<QMessageBox *>(box)->button(QMessageBox::Ok), Qt::LeftButton);
    });
    window.showSettings();
    ASSERT_TRUE(driver.Wait());
    files.Flush();
    QApplication::processEvents();
    EXPECT_EQ(boxes,
              QStringList({QStringLiteral("Не удалось записать файл \"%1\": файл только для чтения.")
                               .arg(QDir::toNativeSeparators(path))}));
    EXPECT_EQ(boxParent, &window);
    EXPECT_EQ(window.game().laneCount(), 5);
    EXPECT_EQ(TempDir::ReadBytes(path), before);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("История.txt")),
              encodeCp1251(u"   Параметры: count = 5; interval = 200\r\n"));
}

// A game that could not be recorded is told as a failed save is, with its
// file and reason, and while the one box is open it is added to that box
// rather than opening a second one.
TEST(GameWindowFiles, AGameNotRecordedIsToldInTheOneBoxWithAFailedSave)
{
    TempDir dir;
    RandomSource random {7};
    StartedFiles files(dir.Path());
    const QString settingsPath = dir.File("Программа.ini");
    ASSERT_TRUE(QFile::setPermissions(settingsPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QString databasePath = dir.File(kResultsFileName);
    TempDir::WriteBytes(databasePath, QByteArray("no database here\n").repeated(100));
    FileWorker resultsWorker;
    ResultsFile results(resultsWorker);
    results.setFolder(dir.Path());
    GameWindow window(files.files, files.start.values, random);
    window.setResults(&results);
    namedChild<Timer>(window, "gameTimer")->setEnabled(false);
    window.show();

    QStringList boxes;
    dialog_driver::ModalDriver driver(60000, 60000);
    driver.WhenModalAppears(
        [](QWidget *dialog) { QTest::mouseClick(namedChild<QPushButton>(*dialog, "okButton"), Qt::LeftButton); });
    driver.WhenModalAppears([&](QWidget *widget) {
        auto *box = static_cast<QMessageBox *>(widget);
        GameRecord game;
        game.player = QStringLiteral("Тест");
        game.started = QDateTime::currentDateTime();
        results.record(game);
        driver.WaitFor([&] { return box->text().contains(u'\n'); });
        boxes << box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    window.showSettings();
    ASSERT_TRUE(driver.Wait());
    QApplication::processEvents();

    EXPECT_EQ(boxes,
              QStringList({QStringLiteral("Не удалось записать файл \"%1\": файл только для чтения.\n"
                                          "Не удалось записать файл \"%2\": файл не база данных SQLite "
                                          "или повреждён.")
                               .arg(QDir::toNativeSeparators(settingsPath), QDir::toNativeSeparators(databasePath))}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
