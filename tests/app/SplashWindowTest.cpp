#include "app/SplashWindow.h"
#include "platform/Timer.h"

#include "MixedBlocks.h"
#include "NamedChild.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Plays the part of the game window: records when it was shown and closes
// itself after a moment, as a player closing the game would.
class QuickGame : public QDialog
{
public:
    int shown = 0;
    qint64 shownAt = -1;
    QElapsedTimer *clock = nullptr;
    int exec() override
    {
        ++shown;
        if (clock)
            shownAt = clock->elapsed();
        QTimer::singleShot(30, this, [this] { done(0); });
        return QDialog::exec();
    }
};

TEST(SplashWindowTest, TheFirstTickPlaysTheGameThenEveryTickFadesOneStep)
{
    SplashWindow form;
    QuickGame game;
    form.setGameWindow(&game);
    QSignalSpy finished(&form, &SplashWindow::finished);
    Timer *pictureTimer = namedChild<Timer>(form, "pictureTimer");
    Timer *blinkTimer = namedChild<Timer>(form, "noticeBlinkTimer");
    EXPECT_EQ(pictureTimer->interval(), 3000);
    EXPECT_FALSE(pictureTimer->isEnabled());
    EXPECT_FALSE(namedChild<QLabel>(form, "closingNotice")->isVisible());
    form.show();

    form.advance();
    EXPECT_EQ(game.shown, 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.hasShownGame());
    EXPECT_EQ(form.opacityLevel(), 254);
    EXPECT_EQ(pictureTimer->interval(), 5);
    EXPECT_TRUE(pictureTimer->isEnabled());
    EXPECT_TRUE(blinkTimer->isEnabled());
    EXPECT_EQ(blinkTimer->interval(), 500);
    pictureTimer->setEnabled(false);
    blinkTimer->setEnabled(false);

    for (int step = 0; step < 253; ++step)
        form.advance();
    EXPECT_EQ(form.opacityLevel(), 1);
    EXPECT_EQ(finished.count(), 0);
    form.advance();
    EXPECT_EQ(form.opacityLevel(), 0);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(game.shown, 1);  // the game is never shown twice
}

TEST(SplashWindowTest, TheNoticeBlinks)
{
    SplashWindow form;
    form.show();
    QLabel *notice = namedChild<QLabel>(form, "closingNotice");
    EXPECT_FALSE(notice->isVisible());
    form.blinkNotice();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("Программа закрывается..."));
    form.blinkNotice();
    EXPECT_FALSE(notice->isVisible());
}

TEST(SplashWindowTest, WithRealTimersThePictureStaysThreeSecondsAndTheFadeTakesOverOneSecond)
{
    QElapsedTimer clock;
    SplashWindow form;
    QuickGame game;
    game.clock = &clock;
    form.setGameWindow(&game);
    QSignalSpy finished(&form, &SplashWindow::finished);
    clock.start();
    form.start();
    form.show();

    ASSERT_TRUE(finished.wait(15000));
    const qint64 end = clock.elapsed();
    EXPECT_EQ(game.shown, 1);
    // No sooner than the picture's three seconds; how much later, on a busy
    // machine, is not the program's doing.
    EXPECT_GE(game.shownAt, 2900);
    // 254 more ticks of 5 ms after the game closed.
    EXPECT_GE(end - game.shownAt, 30 + 254 * 5 - 50);
    EXPECT_EQ(form.opacityLevel(), 0);
}

// Plays the game, then fades to the given level.
void FadeTo(SplashWindow &form, int level)
{
    form.advance();
    namedChild<Timer>(form, "pictureTimer")->setEnabled(false);
    namedChild<Timer>(form, "noticeBlinkTimer")->setEnabled(false);
    while (form.opacityLevel() > level)
        form.advance();
}

// The alpha of what the window shows in the middle of its picture.
int ShownAlpha(SplashWindow &form)
{
    return qAlpha(form.grab().toImage().pixel(QPoint(200, 150) * form.devicePixelRatioF()));
}

// The two ways to fade: where the window system has window opacity, the whole
// window fades and its picture stays opaque; elsewhere the window's own pixels
// are painted fainter, over whatever is behind it, and its opacity stays 1.
struct FadeCase
{
    const char *name;
    FadeMethod method;
    bool windowFades;
};

void PrintTo(const FadeCase &c, std::ostream *os)
{
    *os << c.name;
}

class FadeLook : public ::testing::TestWithParam<FadeCase>
{ };

TEST_P(FadeLook, EachLevelShowsAsTheMethodShowsIt)
{
    const FadeCase &c = GetParam();
    SplashWindow form(c.method);
    QuickGame game;
    form.setGameWindow(&game);
    form.show();
    if (!c.windowFades) {
        EXPECT_TRUE(form.testAttribute(Qt::WA_TranslucentBackground)) << "its own pixels may be see-through";
    }
    EXPECT_EQ(ShownAlpha(form), 255);

    int last = 255;
    for (int level : {254, 200, 128, 100, 60, 1}) {
        FadeTo(form, level);
        const int alpha = ShownAlpha(form);
        if (c.windowFades) {
            EXPECT_NEAR(form.windowOpacity(), level / 255.0, 0.002) << "at level " << level;
            EXPECT_EQ(alpha, 255) << "at level " << level;
        } else {
            EXPECT_EQ(form.windowOpacity(), 1.0) << "at level " << level;
            EXPECT_NEAR(alpha, level, 1) << "at level " << level;
            EXPECT_LT(alpha, last);
            last = alpha;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, FadeLook,
                         ::testing::Values(FadeCase {"PaintedOpacity", FadeMethod::PaintedOpacity, false},
                                           FadeCase {"WindowOpacity", FadeMethod::WindowOpacity, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SplashWindowTest, ThePictureHasTheScreensPixelDensityAndSharpLetters)
{
    SplashWindow form;
    const QPixmap shown = namedChild<QLabel>(form, "picture")->pixmap();
    EXPECT_EQ(shown.devicePixelRatio(), form.devicePixelRatioF());
    EXPECT_EQ(shown.deviceIndependentSize(), QSizeF(400, 300));

    const QImage twice = splashPicture(2.0).toImage();
    EXPECT_EQ(twice.size(), QSize(800, 600));
    EXPECT_EQ(twice.devicePixelRatio(), 2.0);
    // The title along the bottom.
    EXPECT_GT(mixedBlocks(twice, QRect(0, 250, 400, 50)), 100);
}

TEST(SplashWindowTest, ThePictureIsFourHundredByThreeHundred)
{
    SplashWindow form;
    EXPECT_EQ(form.size(), QSize(400, 300));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splashPicture().size(), QSize(400, 300));
}

}  // namespace
