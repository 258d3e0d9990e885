#include "app/GameWindow.h"
#include "platform/FieldCanvas.h"
#include "platform/RandomSource.h"
#include "platform/TextCodec.h"
#include "platform/Timer.h"

#include "DialogDriver.h"
#include "NamedChild.h"
#include "SettingsFileText.h"
#include "TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A stand-in for the settings dialog or help window: records that it was
// opened, what the game state was then, and closes itself.
class AutoClosingDialog : public QDialog
{
public:
    int opened = 0;
    GameState stateWhenOpened = GameState::Playing;
    const Game *game = nullptr;
    int exec() override
    {
        ++opened;
        if (game)
            stateWhenOpened = game->state();
        QTimer::singleShot(20, this, [this] { done(0); });
        return QDialog::exec();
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
    GameWindow window(dir.Path(), random);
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
    GameWindow window(dir.Path(), random);
    EXPECT_EQ(window.game().laneCount(), 7);
    EXPECT_EQ(window.game().baseInterval(), 0);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("Программа.ini")), settingsFileBytes("7", " 0 мс"));
}

TEST_F(GameWindowTest, SizeFieldPlacesTheFieldTheTextsAndTheClientArea)
{
    GameWindow window(dir.Path(), random);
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
    GameWindow window(dir.Path(), random);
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
    GameWindow window(dir.Path(), random);
    const QList<QAction *> top = namedChild<QMenuBar>(window, "menuBar")->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), QStringLiteral("Игра"));
    EXPECT_EQ(top[1]->text(), QStringLiteral("Справка"));

    QStringList game;
    for (QAction *a : namedChild<QMenu>(window, "gameMenu")->actions())
        game << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'|' + a->shortcut().toString());
    EXPECT_EQ(game, (QStringList {"Новая игра|F2", "-", "Параметры...|F5", "-", "Выход|Alt+F4"}));
    ASSERT_EQ(namedChild<QMenu>(window, "helpMenu")->actions().size(), 1);
    const QAction *help = namedChild<QAction>(window, "helpAction");
    EXPECT_EQ(help->text(), QStringLiteral("Вызов справки..."));
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(GameWindowTest, ItsSettingsDialogShowsTheGamesValuesAndAppliesThemToTheGame)
{
    TempDir::WriteBytes(dir.File("Программа.ini"), encodeCp1251(u"count=300\ninterval=0\n"));
    GameWindow window(dir.Path(), random);
    gameTimerOf(window)->setEnabled(false);
    // The file's count is out of range: the game plays with the default,
    // and the dialog shows what the game plays with.
    ASSERT_EQ(window.game().laneCount(), 4);
    QStringList shown;
    auto fillAndConfirm = [&](const QString &count, const QString &interval, bool random) {
        dialog_driver::WhenModalAppears([&shown, count, interval, random](QWidget *dialog) {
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

    dialog_driver::ModalDeadline deadline;
    fillAndConfirm(QStringLiteral("7"), QStringLiteral("50"), false);
    window.showSettings();
    EXPECT_EQ(window.game().laneCount(), 7);
    EXPECT_EQ(window.game().baseInterval(), 50);
    fillAndConfirm(QStringLiteral("5"), QStringLiteral("50"), true);
    window.showSettings();
    EXPECT_EQ(window.game().laneCount(), 5);
    EXPECT_EQ(window.game().baseInterval(), 0);

    EXPECT_EQ(shown, QStringList({"4 0+", "7 50-"}));
    EXPECT_EQ(TempDir::ReadBytes(dir.File("История.txt")),
              encodeCp1251(u"   Параметры: count = 7; interval = 50\r\n   Параметры: count = 5; interval = 0\r\n"));
}

class ShownGameWindowTest : public GameWindowTest
{
protected:
    void SetUp() override
    {
        window = std::make_unique<GameWindow>(dir.Path(), random);
        // The name prompt belongs to the first welcome tick; give the game a
        // name and keep the tick out of the way so keys reach this window.
        window->game().setPlayerName(QStringLiteral("Тест"));
        gameTimerOf(*window)->setEnabled(false);
        settings.game = help.game = &window->game();
        window->setDialogs(&settings, &help);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        fieldOf(*window)->setFocus();
    }
    void TearDown() override { window.reset(); }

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
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(fieldOf(*window), Qt::Key_F2);
        ASSERT_EQ(window->game().state(), GameState::Playing);
        window->game().tick();  // draws the lanes
        ASSERT_FALSE(FieldIsBlank(*fieldOf(*window)));
        const int before = c.dialog->opened;
        QTest::keyClick(fieldOf(*window), c.key);
        // The shortcut may arrive through the event loop; wait for the dialog to come and go.
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.dialog->opened == before + 1 && !c.dialog->isVisible(); }, 3000));
        EXPECT_EQ(c.dialog->opened, before + 1);
        EXPECT_EQ(c.dialog->stateWhenOpened, GameState::Welcome);
        EXPECT_EQ(window->game().state(), GameState::Welcome);
        EXPECT_TRUE(FieldIsBlank(*fieldOf(*window)));
    }
    // A dropped game writes no history line.
    EXPECT_EQ(TempDir::ReadBytes(dir.File("История.txt")), QByteArray());
}

TEST_F(ShownGameWindowTest, TheRedLaneIsOnTheScreenBeforeTheDefeatIsLogged)
{
    // What the history log held each time the field was painted, and
    // whether the bottom lane was red in the picture then.
    struct PaintWatch : QObject
    {
        QString logPath;
        QPoint laneMiddle;
        FieldCanvas *field = nullptr;
        QList<QPair<QByteArray, bool>> paints;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) {
                const QImage &image = field->image();
                const qreal r = image.devicePixelRatio();
                paints.append({TempDir::ReadBytes(logPath),
                               image.pixelColor((QPointF(laneMiddle) * r).toPoint()) == QColor(255, 0, 0)});
            }
            return false;
        }
    } watch;
    FieldCanvas *field = fieldOf(*window);
    QTest::keyClick(field, Qt::Key_F2);
    window->game().tick();  // the bottom lane goes dark
    QApplication::processEvents();
    const Lane &bottom = window->game().lanes().last();
    watch.logPath = dir.File("История.txt");
    watch.laneMiddle = QPoint(bottom.left + bottom.width / 2, bottom.top + bottom.height / 2);
    watch.field = field;
    field->installEventFilter(&watch);

    // No event loop turn between the press and the checks.
    QTest::mousePress(field, Qt::LeftButton, {}, QPoint(300, 300));
    field->removeEventFilter(&watch);

    ASSERT_EQ(window->game().state(), GameState::Defeat);
    const QByteArray logged = TempDir::ReadBytes(watch.logPath);
    EXPECT_TRUE(logged.contains(encodeCp1251(u"Поражение! 4 полоса сверху.")));
    ASSERT_FALSE(watch.paints.isEmpty()) << "the red lane waited for the event loop";
    EXPECT_TRUE(watch.paints.first().second);
    EXPECT_EQ(watch.paints.first().first, QByteArray()) << "painted only after the log was written";
}

TEST_F(GameWindowTest, ThePromptAndTheDialogsAreWindowsOfTheirOwnOverTheGameWindow)
{
    GameWindow window(dir.Path(), random);
    gameTimerOf(window)->setEnabled(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Seen
    {
        QWidget *parent = nullptr;
        bool ownWindow = false;
        QWindow *transientParent = nullptr;
    };
    auto look = [](Seen &seen, QWidget *dialog) {
        seen.parent = dialog->parentWidget();
        seen.ownWindow = dialog->isWindow() && dialog->windowType() == Qt::Dialog;
        seen.transientParent = dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
    };
    dialog_driver::ModalDeadline deadline;
    Seen prompt, settings, help;
    dialog_driver::WhenModalAppears([&](QWidget *dialog) {
        look(prompt, dialog);
        dialog_driver::TypeText(dialog->focusWidget(), QStringLiteral("Вася"));
        QTest::mouseClick(namedChild<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
    });
    window.game().tick();  // the first welcome tick asks for the name
    ASSERT_EQ(window.game().playerName(), QStringLiteral("Вася"));
    dialog_driver::WhenModalAppears([&](QWidget *dialog) {
        look(settings, dialog);
        dialog->close();
    });
    window.showSettings();
    dialog_driver::WhenModalAppears([&](QWidget *dialog) {
        look(help, dialog);
        dialog->close();
    });
    window.showHelp();

    for (const Seen *seen : {&prompt, &settings, &help}) {
        EXPECT_EQ(seen->parent, &window);
        EXPECT_TRUE(seen->ownWindow);
        EXPECT_EQ(seen->transientParent, window.windowHandle());
    }
}

TEST_F(GameWindowTest, TheWindowAndItsDialogsAreCentredOnTheScreenEveryTimeTheyAreShown)
{
    GameWindow window(dir.Path(), random);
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);
    EXPECT_LE(offCentre(&window).manhattanLength(), 2) << offCentre(&window).x() << "," << offCentre(&window).y();

    dialog_driver::ModalDeadline deadline;
    for (void (GameWindow::*open)() : {&GameWindow::showSettings, &GameWindow::showHelp}) {
        QList<QPoint> shown;
        for (int opening = 0; opening < 2; ++opening) {
            dialog_driver::WhenModalAppears([&](QWidget *dialog) {
                QTest::qWait(100);
                shown << offCentre(dialog);
                dialog->move(area.topLeft());
                dialog->close();
            });
            (window.*open)();
        }
        ASSERT_EQ(shown.size(), 2);
        for (const QPoint &off : shown)
            EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
    }
}

TEST_F(GameWindowTest, AWindowLargerThanTheScreenKeepsItsTopLeftCornerOnIt)
{
    GameWindow window(dir.Path(), random);
    gameTimerOf(window)->setEnabled(false);
    window.game().setPlayerName(QStringLiteral("Тест"));
    const QRect area = window.screen()->availableGeometry();
    // Wider and taller than the free area, so centring would push its corner off.
    window.setFieldSize(area.width(), area.height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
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

}  // namespace
