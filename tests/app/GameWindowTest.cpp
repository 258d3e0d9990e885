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
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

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
