// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the player sees: a real game drawing on an offscreen 600 x 500 field,
// read back pixel by pixel.

#include "FieldFixture.h"
#include "GameStates.h"
#include "MixedBlocks.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QColor>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Two pictures compared as QImage's == does, a failure saying where they
// differ rather than printing each as an opaque object.
::testing::AssertionResult SamePicture(const QImage &got, const QImage &want)
{
    if (got == want)
        return ::testing::AssertionSuccess();
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << "the picture is " << got.width() << "x" << got.height() << ", not "
                                             << want.width() << "x" << want.height();
    int differing = 0;
    QPoint first;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    if (differing == 0)
        return ::testing::AssertionFailure() << "same pixels, but formats " << got.format() << " and " << want.format();
    return ::testing::AssertionFailure() << differing << " pixel(s) differ, the first at (" << first.x() << ", "
                                         << first.y() << "): " << QColor(got.pixel(first)).name().toStdString()
                                         << " instead of " << QColor(want.pixel(first)).name().toStdString();
}

// Calls back for every event of a type that reaches the object.
class EventWatch : public QObject
{
public:
    EventWatch(QObject &target, QEvent::Type type, std::function<void(QEvent *)> seen)
        : m_type(type), m_seen(std::move(seen))
    {
        target.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_seen(event);
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void(QEvent *)> m_seen;
};

// --- lanes --------------------------------------------------------------

struct LaneCase
{
    const char *name;
    int lanes;
    std::function<void(Game &)> play;  // after the new game
    int lane;
    QRgb fill;
    QRgb outline;
};

void PrintTo(const LaneCase &c, std::ostream *os)
{
    *os << c.name;
}

class LaneLook : public FieldTest, public ::testing::WithParamInterface<LaneCase>
{ };

TEST_P(LaneLook, FillOutlineAndNothingBeyondItsEdges)
{
    const LaneCase &c = GetParam();
    game.setPlayerName(QStringLiteral("Вася"));
    game.applySettings(c.lanes, game.baseInterval());
    game.startNewGame();
    c.play(game);

    const Lane &lane = game.lanes()[c.lane];
    const int left = lane.left, top = lane.top;
    const int right = lane.left + lane.width - 1, bottom = lane.top + lane.height - 1;
    for (QPoint p :
         {QPoint(left, top), QPoint(right, top), QPoint(left, bottom), QPoint(right, bottom), QPoint(left + 100, top),
          QPoint(left + 100, bottom), QPoint(left, top + 12), QPoint(right, top + 12)})
        EXPECT_EQ(Pixel(p.x(), p.y()), c.outline) << "outline at " << p.x() << "," << p.y();
    for (QPoint p : {QPoint(left + 1, top + 1), QPoint(right - 1, bottom - 1), QPoint(left + lane.width / 2, top + 12)})
        EXPECT_EQ(Pixel(p.x(), p.y()), c.fill) << "inside at " << p.x() << "," << p.y();
    for (QPoint p : {QPoint(right + 1, top + 12), QPoint(left + 100, bottom + 1), QPoint(left - 1, top + 12),
                     QPoint(left + 100, top - 1)})
        EXPECT_EQ(Pixel(p.x(), p.y()), kWhite) << "outside at " << p.x() << "," << p.y();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LaneLook,
    ::testing::Values(LaneCase {"AboveTheCurrentLane", 4, [](Game &g) { Ticks(g, 1); }, 0, kWhite, kBlue},
                      LaneCase {"CurrentLaneLit", 4, [](Game &g) { Ticks(g, 2); }, 3, kBlue, kBlue},
                      LaneCase {"CurrentLaneDark", 4, [](Game &g) { Ticks(g, 3); }, 3, kWhite, kBlue},
                      LaneCase {"HitLaneStaysBlueUntilTheNextTick", 4,
                                [](Game &g) {
                                    Ticks(g, 2);
                                    g.press();
                                },
                                3, kBlue, kBlue},
                      LaneCase {"HitLaneAtTheNextTick", 4,
                                [](Game &g) {
                                    Ticks(g, 2);
                                    g.press();
                                    Ticks(g, 1);
                                },
                                3, kLime, kLime},
                      LaneCase {"NewCurrentLaneAfterAHitStartsDark", 4,
                                [](Game &g) {
                                    Ticks(g, 2);
                                    g.press();
                                    Ticks(g, 1);
                                },
                                2, kWhite, kBlue},
                      LaneCase {"MissedLaneAtOnce", 4,
                                [](Game &g) {
                                    Ticks(g, 1);
                                    g.press();
                                },
                                3, kRed, kRed},
                      LaneCase {"TopLaneAtTheWinningHitAtOnce", 3,
                                [](Game &g) {
                                    for (int i = 0; i < 3; ++i)
                                        g.press();
                                },
                                0, kLime, kLime}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FieldTest, LitLaneCoversExactlyWidthByHeightPixels)
{
    game.applySettings(1, game.baseInterval());
    game.startNewGame();
    Ticks(game, 2);
    const QRect everything(0, 0, 600, 500);
    EXPECT_EQ(Count(everything, [](QColor c) { return c.rgb() == kBlue; }), 590 * 24);
    EXPECT_EQ(Count(everything, [](QColor c) { return c.rgb() == kWhite; }), 600 * 500 - 590 * 24);
}

TEST_F(FieldTest, A256LaneGameDrawsTheLanesThatFitAndClipsTheRest)
{
    game.applySettings(256, game.baseInterval());
    game.startNewGame();
    Ticks(game, 2);
    EXPECT_EQ(canvas.image().deviceIndependentSize(), QSizeF(600, 500));
    // Lane 13 starts at y 478 and is cut by the bottom edge; lane 255 lit far below.
    const Lane &cut = game.lanes()[13];
    EXPECT_EQ(Pixel(cut.left, 499), kBlue);
    EXPECT_EQ(Pixel(cut.left + 1, 499), kWhite);
    EXPECT_EQ(Pixel(cut.left + cut.width - 1, 478), kBlue);
    EXPECT_EQ(Pixel(game.lanes()[12].left, game.lanes()[12].top + 23), kBlue);
}

TEST_F(FieldTest, LaneIndexOutsideTheColumnDrawsNothing)
{
    game.applySettings(4, game.baseInterval());
    game.startNewGame();
    painter.drawLane(game.lanes(), game.currentLane(), -1);
    painter.drawLane(game.lanes(), game.currentLane(), 4);
    EXPECT_TRUE(AllWhite());
}

// --- screens ------------------------------------------------------------

bool Bluish(QColor c)
{
    return c.blue() > 200 && c.red() < 120 && c.green() < 120;
}
bool Reddish(QColor c)
{
    return c.red() > 200 && c.blue() < 120 && c.green() < 120;
}
bool Dark(QColor c)
{
    return c.red() < 80 && c.green() < 80 && c.blue() < 80;
}
bool NotWhite(QColor c)
{
    return c.rgb() != kWhite;
}

// The height of a text cell whose top row is at `top`, in logical pixels:
// the rows from there down in which some pixel between x and x + width has
// the cell's colour.
int CellHeight(const QImage &image, int x, int top, int width, QRgb colour)
{
    const int r = qRound(image.devicePixelRatio());
    int rows = 0;
    for (int y = top * r; y < image.height(); ++y, ++rows) {
        bool found = false;
        for (int i = x * r; i < (x + width) * r && !found; ++i)
            found = image.pixel(i, y) == colour;
        if (!found)
            break;
    }
    return rows / r;
}

TEST_F(FieldTest, WelcomeScreenPlacesGreetingAndTitleCells)
{
    game.tick();

    // Greeting: blue letters on the field colour, cell from (155, 5).
    EXPECT_GT(Count(QRect(155, 5, 400, 30), Bluish), 100);
    EXPECT_EQ(Count(QRect(0, 0, 155, 60), NotWhite), 0);
    EXPECT_GT(Count(QRect(155, 5, 4, 30), Bluish), 0) << "the first letter begins at the cell's left edge";
    EXPECT_EQ(Count(QRect(0, 0, 600, 5), NotWhite), 0);

    // Title: red letters on a lime cell from (190, 220), 40 points = 53 pixels.
    EXPECT_EQ(Pixel(190, 220), kLime);
    EXPECT_EQ(Pixel(189, 220), kWhite);
    EXPECT_EQ(Pixel(190, 219), kWhite);
    EXPECT_GT(Count(QRect(190, 220, 300, 70), Reddish), 200);
    const int height = CellHeight(canvas.image(), 190, 220, 200, kLime);
    EXPECT_GE(height, 53);
    EXPECT_LE(height, 70);
}

// The result stands in a text cell in the top-left corner.
struct CornerCase
{
    const char *name;
    qint32 lanes;
    GameSetup setup;
    // A one-lane game's top lane lies under the cell: wiping before the tick
    // leaves the text alone.
    bool wipeFirst;
    QRgb cell;
    bool (*letter)(QColor);
    QRect letters;  // the letters lie within
    int cellWidth;  // measured across
    int minHeight;  // the font's size in pixels
    int maxHeight;
};

void PrintTo(const CornerCase &c, std::ostream *os)
{
    *os << c.name;
}

class CornerText : public FieldTest, public ::testing::WithParamInterface<CornerCase>
{ };

TEST_P(CornerText, StandsInTheCornerInItsColours)
{
    const CornerCase &c = GetParam();
    game.setPlayerName(QStringLiteral("Вася"));
    game.applySettings(c.lanes, game.baseInterval());
    c.setup.reach(game);
    ASSERT_TRUE(Reached(game, c.setup));
    if (c.wipeFirst)
        canvas.wipe();
    game.tick();

    EXPECT_EQ(Pixel(5, 0), c.cell);
    EXPECT_EQ(Pixel(4, 0), kWhite);
    EXPECT_GT(Count(c.letters, c.letter), 50);
    const int height = CellHeight(canvas.image(), 5, 0, c.cellWidth, c.cell);
    EXPECT_GE(height, c.minHeight);
    EXPECT_LE(height, c.maxHeight);
}

INSTANTIATE_TEST_SUITE_P(Results, CornerText,
                         ::testing::Values(
                             // "УРА!", blue on lime, 20 points = 27 pixels
                             CornerCase {"VictoryBlueOnLime", 1, game_setups::kVictory, true, kLime, Bluish,
                                         QRect(5, 0, 80, 35), 60, 27, 36},
                             // "Увы! Вася, Вы проиграли!", black on red, 18 points = 24 pixels
                             CornerCase {"DefeatBlackOnRed", 4, game_setups::kDefeat, false, kRed, Dark,
                                         QRect(5, 0, 300, 30), 200, 24, 32}),
                         RowName());

TEST_F(FieldTest, TheCanvasHasTheScreensPixelDensity)
{
    // The run at a ratio of 2 must really be one.
    const qreal started = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    EXPECT_EQ(canvas.devicePixelRatioF(), started);
    EXPECT_EQ(canvas.image().devicePixelRatio(), canvas.devicePixelRatioF());
    EXPECT_EQ(canvas.image().size(), QSize(600 * Ratio(), 500 * Ratio()));
}

TEST_F(FieldTest, TextIsDrawnAtTheDeviceResolutionAndShownSo)
{
    if (Ratio() < 2)
        GTEST_SKIP() << "needs a device pixel ratio of 2 (the QT_SCALE_FACTOR=2 run)";
    game.tick();
    // The title cell, red letters on lime, from (190, 220).
    const QRect title(190, 220, 200, 53);
    EXPECT_GT(mixedBlocks(canvas.image(), title), 100);
    const QImage shown = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), canvas.image().size());
    EXPECT_GT(mixedBlocks(shown, title), 100);
    // The cell's edge still lies on a logical pixel.
    EXPECT_EQ(Pixel(190, 220), kLime);
    EXPECT_EQ(Pixel(189, 220), kWhite);
}

TEST_F(FieldTest, RepaintLeavesABlankField)
{
    game.tick();
    ASSERT_FALSE(AllWhite());
    canvas.wipe();
    EXPECT_TRUE(AllWhite());
}

class NewGameAfter : public FieldTest, public ::testing::WithParamInterface<GameSetup>
{ };

TEST_P(NewGameAfter, ClearsTheResultOfTheLastOne)
{
    GetParam().reach(game);
    ASSERT_TRUE(Reached(game, GetParam()));
    game.tick();
    ASSERT_FALSE(AllWhite());
    game.startNewGame();
    EXPECT_TRUE(AllWhite());
}

INSTANTIATE_TEST_SUITE_P(Results, NewGameAfter, ::testing::Values(game_setups::kVictory, game_setups::kDefeat),
                         RowName());

TEST_F(FieldTest, FieldIsWipedWhenTheWindowComesBack)
{
    game.startNewGame();
    Ticks(game, 2);
    ASSERT_FALSE(AllWhite());
    window.hide();
    window.show();
    EXPECT_TRUE(AllWhite());
}

TEST_F(FieldTest, FieldIsWipedWhenTheWindowIsRestoredFromMinimised)
{
    game.startNewGame();
    Ticks(game, 2);
    window.setWindowState(Qt::WindowMinimized);
    ASSERT_FALSE(AllWhite()) << "minimising alone keeps the picture";
    window.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(AllWhite());
}

TEST_F(FieldTest, AWindowThatCoversTheFieldAndGoesAwayTakesNothingWithIt)
{
    game.startNewGame();
    Ticks(game, 2);
    ASSERT_FALSE(AllWhite());
    // What the screen shows of the window, labels over the field included.
    const auto onScreen = [this] {
        QApplication::processEvents();
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage before = canvas.image();
    const QImage shownBefore = onScreen();

    QWidget cover;
    cover.setGeometry(window.geometry());
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover, HangMs()));
    cover.hide();

    // The window system sends the window what it sends when a cover goes
    // (activation, exposure, a paint): the field comes back from its picture.
    EXPECT_TRUE(SamePicture(canvas.image(), before));
    EXPECT_TRUE(SamePicture(onScreen(), shownBefore));
}

TEST_F(FieldTest, AfterAWinAndAWipeOnlyTheResultTextComesBack)
{
    game.applySettings(1, game.baseInterval());
    game.startNewGame();
    game.press();
    canvas.wipe();
    game.tick();
    EXPECT_EQ(Pixel(300, 20), kWhite) << "the lanes are not drawn again";
    EXPECT_EQ(Pixel(5, 0), kLime);
}

// The lane that a press turns red is painted within the press, ahead of the
// log line the press also writes, and that paint covers the lane alone rather
// than the whole field (whose every pixel would go through the window system).
TEST_F(FieldTest, AMissedLaneIsShownAtOnceAndAlone)
{
    game.startNewGame();
    game.tick();
    QApplication::processEvents();
    QRegion painted;
    EventWatch paints(canvas, QEvent::Paint,
                      [&](QEvent *event) { painted += static_cast<QPaintEvent *>(event)->region(); });

    game.press();

    const Lane &lane = game.lanes()[3];
    const QRect laneArea(lane.left, lane.top, lane.width, lane.height);
    EXPECT_EQ(painted, QRegion(laneArea));
    EXPECT_EQ(Pixel(lane.left + lane.width / 2, lane.top + 12), kRed);
}

TEST_F(FieldTest, ShownFieldMatchesTheImage)
{
    game.startNewGame();
    Ticks(game, 2);
    const QImage shown = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(SamePicture(shown, canvas.image()));
}

}  // namespace
