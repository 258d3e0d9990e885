// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Presses on the field and the two status texts beside it.

#include "FieldFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// --- presses ------------------------------------------------------------

TEST_F(FieldTest, TheLeftRightAndMiddleButtonsPressAndTheSideButtonsDoNot)
{
    // The two halves of each row's sequence reach the field by different routes: the single click
    // goes straight to the canvas, the double click through the window's handle. For a button that
    // counts, that makes 1 + 2 = 3 signals; a side button gives 0 on both routes.
    const struct
    {
        Qt::MouseButton button;
        int presses;  // a click and then a double click
    } cases[] = {
        {Qt::LeftButton, 3}, {Qt::RightButton, 3}, {Qt::MiddleButton, 3}, {Qt::BackButton, 0}, {Qt::ForwardButton, 0},
    };
    for (const auto &c : cases) {
        // A new spy for each button starts its count at zero, so one row's presses cannot leak
        // into the next.
        QSignalSpy spy(&canvas, &FieldCanvas::pressed);
        // The last pixel of the 600 x 500 field, with Shift held: neither the edge nor a modifier
        // may keep a press from counting.
        QTest::mousePress(&canvas, c.button, Qt::ShiftModifier, QPoint(599, 499));
        QTest::mouseRelease(&canvas, c.button, Qt::ShiftModifier, QPoint(599, 499));
        // This position is in window coordinates. It is also the field's own, because the fixture
        // puts the canvas at (0, 0).
        QTest::mouseDClick(window.windowHandle(), c.button, {}, QPoint(300, 300));
        EXPECT_EQ(spy.count(), c.presses) << "button " << int(c.button);
    }
}

TEST_F(FieldTest, ASideButtonDoesNotLoseTheGame)
{
    // The fixture leaves the signal unconnected, so a test that wants clicks to reach the game
    // must join the two itself.
    QObject::connect(&canvas, &FieldCanvas::pressed, [this] { game.press(); });
    game.startNewGame();
    game.tick();  // the bottom lane goes dark: a press now would lose
    QTest::mouseClick(&canvas, Qt::BackButton, {}, QPoint(300, 480));
    QTest::mouseClick(&canvas, Qt::ForwardButton, {}, QPoint(300, 480));
    // A press that got through would leave Defeat, a Missed lane and a logged number, which is the
    // lane's index plus one: 4 for lane 3.
    EXPECT_EQ(game.state(), GameState::Playing);
    EXPECT_EQ(game.lanes()[3].state, LaneState::Dark);
    EXPECT_FALSE(ports.log.contains(QStringLiteral("log defeat 4")));
}

TEST_F(FieldTest, DoubleClickIsTwoPressesAndTwoHits)
{
    QObject::connect(&canvas, &FieldCanvas::pressed, [this] { game.press(); });
    QSignalSpy spy(&canvas, &FieldCanvas::pressed);
    game.startNewGame();
    // Through the window, as the window system delivers it: press, release,
    // and a second press that Qt turns into a double-click event.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(spy.count(), 2);
    // No tick has passed, so the lane still counts as lit and both presses hit: the current lane
    // goes from 3 to 2 to 1.
    EXPECT_EQ(game.currentLane(), 1);
}

TEST_F(FieldTest, PressBesideTheFieldIsNotAPress)
{
    QSignalSpy spy(&canvas, &FieldCanvas::pressed);
    // The window is 900 wide and the field 600, so x = 700 falls to the right of the canvas.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(700, 300));
    QTest::mouseClick(&statusText, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(spy.count(), 0);
}

// --- status texts -------------------------------------------------------

struct StatusCase
{
    const char *name;
    // Drives a fresh game to the screen under test. The cases begin with a tick on the welcome
    // screen, which asks for the name and writes the key hint; without it neither label would
    // match.
    std::function<void(Game &)> play;
    const char *statusText;
};

// GoogleTest finds this by argument type and prints the case's name in its messages instead of raw
// bytes.
void PrintTo(const StatusCase &c, std::ostream *os)
{
    *os << c.name;
}

class StatusText : public FieldTest, public ::testing::WithParamInterface<StatusCase>
{ };

TEST_P(StatusText, TwoLinesWithTheName)
{
    GetParam().play(game);
    EXPECT_EQ(statusText.text(), QString::fromUtf8(GetParam().statusText));
    EXPECT_EQ(keysText.text(), QStringLiteral("F2 - новая игра\nF5 - параметры игры"));
    // One and a half times a one-line label separates the two outcomes: if one line took 16
    // pixels, the limit would be 24, which two lines pass and one does not.
    EXPECT_GT(statusText.sizeHint().height(), QLabel(QStringLiteral("x")).sizeHint().height() * 3 / 2)
        << "the second line shows below the first";
    // The labels size themselves to the whole text, so no line is cut off.
    EXPECT_EQ(statusText.size(), statusText.sizeHint());
    EXPECT_EQ(keysText.size(), keysText.sizeHint());
}

INSTANTIATE_TEST_SUITE_P(Screens, StatusText,
                         ::testing::Values(StatusCase {"Welcome", [](Game &g) { g.tick(); },
                                                       "Вася!\nВыберите действие!"},
                                           StatusCase {"Playing",
                                                       [](Game &g) {
                                                           g.tick();
                                                           g.startNewGame();
                                                           g.tick();
                                                       },
                                                       "Вася!\nНажимайте!"},
                                           StatusCase {"Victory",
                                                       [](Game &g) {
                                                           g.tick();
                                                           // With a single lane the first hit wins, and the
                                                           // press comes before any tick has turned that lane
                                                           // dark.
                                                           g.applySettings(1, g.baseInterval());
                                                           g.startNewGame();
                                                           g.press();
                                                           g.tick();
                                                       },
                                                       "Вася!\nУРА!"},
                                           StatusCase {"Defeat",
                                                       [](Game &g) {
                                                           g.tick();
                                                           g.startNewGame();
                                                           // This tick turns the bottom lane dark, so the press
                                                           // after it misses. The text changes only once the
                                                           // last tick draws the defeat screen.
                                                           g.tick();
                                                           g.press();
                                                           g.tick();
                                                       },
                                                       "Вася!\nВы проиграли!"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FieldTest, GameStartedBeforeAnyNameShowsABareExclamation)
{
    // The fixture has an answer ready, but no welcome tick has asked for it, so the name before
    // the exclamation mark is empty.
    game.startNewGame();
    game.tick();
    EXPECT_EQ(statusText.text(), QStringLiteral("!\nНажимайте!"));
    EXPECT_TRUE(keysText.text().isEmpty()) << "only the welcome screen writes the key hint";
}

TEST_F(FieldTest, NameIsShownAsTypedNotAsMarkup)
{
    // Must be set before the tick, since that is when the game asks for the name.
    ports.answer = QStringLiteral("<b>Вася</b>");
    game.tick();
    EXPECT_EQ(statusText.text(), QStringLiteral("<b>Вася</b>!\nВыберите действие!"));
    // text() returns the tags whichever way the label renders them, so the format is what proves
    // they are shown literally. QLabel's default, AutoText, could take them for rich text.
    EXPECT_EQ(statusText.textFormat(), Qt::PlainText);
}

}  // namespace
