#include "app/GameWindow.h"
#include "platform/RandomSource.h"
#include "platform/TextCodec.h"
#include "support/SettingsFileText.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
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
    Game *game = nullptr;
    int exec() override
    {
        ++opened;
        if (game)
            stateWhenOpened = game->State;
        QTimer::singleShot(20, this, [this] { done(0); });
        return QDialog::exec();
    }
};

bool FieldIsBlank(const FieldCanvas &field)
{
    const QImage &image = field.Image();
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
    TForm2 window(dir.Path(), random);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("Программа.ini")), settingsFileBytes(4, 200));
    EXPECT_TRUE(QFileInfo::exists(dir.File("История.txt")));
    EXPECT_EQ(TempDir::ReadBytes(dir.File("История.txt")), QByteArray());
    EXPECT_EQ(window.TheGame().LaneCount, 4);
    EXPECT_EQ(window.TheGame().BaseInterval, 200);
    EXPECT_EQ(window.TheGame().State, GameState::Welcome);
    EXPECT_TRUE(window.TheGame().PlayerName.isEmpty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Мигунок"));
    EXPECT_EQ(window.Label2->text(), QStringLiteral("Нет имени игрока!"));
    EXPECT_EQ(window.Label3->text(), QString());
    EXPECT_EQ(window.Timer1->Interval(), 100);
    EXPECT_TRUE(window.Timer1->Enabled());
}

TEST_F(GameWindowTest, StartKeepsTheFilesValuesAndRewritesTheLayout)
{
    TempDir::WriteBytes(dir.File("Программа.ini"), EncodeCp1251(u"; a comment\ncount=7\nother=1\ninterval= 0 мс\n"));
    TForm2 window(dir.Path(), random);
    EXPECT_EQ(window.TheGame().LaneCount, 7);
    EXPECT_EQ(window.TheGame().BaseInterval, 0);
    EXPECT_EQ(TempDir::ReadBytes(dir.File("Программа.ini")), settingsFileBytes("7", " 0 мс"));
}

TEST_F(GameWindowTest, SizeFieldPlacesTheFieldTheTextsAndTheClientArea)
{
    TForm2 window(dir.Path(), random);
    struct Case
    {
        int width, height, clientWidth, clientHeight;
    };
    for (const Case c : {Case {600, 500, 900, 500}, Case {200, 100, 550, 120}, Case {250, 120, 550, 120},
                         Case {700, 600, 1000, 600}}) {
        window.SizeField(c.width, c.height);
        EXPECT_EQ(window.Label1->geometry(), QRect(0, 0, c.width, c.height));
        EXPECT_EQ(window.Label2->pos(), QPoint(c.width + 4, 8));
        EXPECT_EQ(window.Label3->pos(), QPoint(c.width + 4, 64));
        EXPECT_EQ(window.Client->size(), QSize(c.clientWidth, c.clientHeight)) << c.width << "x" << c.height;
    }
}

TEST_F(GameWindowTest, TheWindowHasAFixedSizeWithNoMaximiseBox)
{
    TForm2 window(dir.Path(), random);
    window.show();
    QApplication::processEvents();
    const QSize size = window.size();
    EXPECT_EQ(window.minimumSize(), size);
    EXPECT_EQ(window.maximumSize(), size);
    EXPECT_GE(size.height(), 500 + window.MainMenu1->height());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    window.Timer1->SetEnabled(false);
}

TEST_F(GameWindowTest, TheMenuHasItsItemsShortcutsAndSeparatorsInOrder)
{
    TForm2 window(dir.Path(), random);
    const QList<QAction *> top = window.MainMenu1->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), QStringLiteral("Игра"));
    EXPECT_EQ(top[1]->text(), QStringLiteral("Справка"));

    QStringList game;
    for (QAction *a : window.N1->actions())
        game << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'|' + a->shortcut().toString());
    EXPECT_EQ(game, (QStringList {"Новая игра|F2", "-", "Параметры...|F5", "-", "Выход|Alt+F4"}));
    ASSERT_EQ(window.N15->actions().size(), 1);
    EXPECT_EQ(window.N16->text(), QStringLiteral("Вызов справки..."));
    EXPECT_EQ(window.N16->shortcut(), QKeySequence(Qt::Key_F1));
}

class ShownGameWindowTest : public GameWindowTest
{
protected:
    void SetUp() override
    {
        window = std::make_unique<TForm2>(dir.Path(), random);
        // The name prompt belongs to the first welcome tick; give the game a
        // name and keep the tick out of the way so keys reach this window.
        window->TheGame().PlayerName = QStringLiteral("Тест");
        window->Timer1->SetEnabled(false);
        settings.game = help.game = &window->TheGame();
        window->SetDialogs(&settings, &help);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->Label1->setFocus();
    }
    void TearDown() override { window.reset(); }

    std::unique_ptr<TForm2> window;
    AutoClosingDialog settings;
    AutoClosingDialog help;
};

TEST_F(ShownGameWindowTest, F2StartsAGameWhileTheFieldHasFocus)
{
    QTest::keyClick(window->Label1, Qt::Key_F2);
    EXPECT_EQ(window->TheGame().State, GameState::Playing);
    EXPECT_EQ(window->TheGame().CurrentLane, 3);
    EXPECT_EQ(window->Timer1->Interval(), 200);
}

TEST_F(ShownGameWindowTest, APressOnTheFieldReachesTheGame)
{
    QTest::keyClick(window->Label1, Qt::Key_F2);
    QTest::mouseClick(window->Label1, Qt::RightButton, Qt::NoModifier, QPoint(590, 490));
    EXPECT_EQ(window->TheGame().CurrentLane, 2);  // a hit before the first tick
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
        QTest::keyClick(window->Label1, Qt::Key_F2);
        ASSERT_EQ(window->TheGame().State, GameState::Playing);
        window->TheGame().Timer1Timer();  // draws the lanes
        ASSERT_FALSE(FieldIsBlank(*window->Label1));
        const int before = c.dialog->opened;
        QTest::keyClick(window->Label1, c.key);
        // The shortcut may arrive through the event loop; wait for the dialog to come and go.
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.dialog->opened == before + 1 && !c.dialog->isVisible(); }, 3000));
        EXPECT_EQ(c.dialog->opened, before + 1);
        EXPECT_EQ(c.dialog->stateWhenOpened, GameState::Welcome);
        EXPECT_EQ(window->TheGame().State, GameState::Welcome);
        EXPECT_TRUE(FieldIsBlank(*window->Label1));
    }
    // A dropped game writes no history line.
    EXPECT_EQ(TempDir::ReadBytes(dir.File("История.txt")), QByteArray());
}

TEST_F(ShownGameWindowTest, EscDoesNotCloseTheWindowButAltF4Does)
{
    QTest::keyClick(window->Label1, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window->Label1, Qt::Key_F4, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
