/*
 * Checks the closing window's course by two routes: calling its tick handlers by hand, which makes
 * each fade step exact, and letting the real timers run, which bounds the durations. In both, a
 * dialog that closes itself takes the game's place, so the first tick can return and the fade go
 * on. The blinking notice and the window's size are checked apart, with no game attached.
 */
#include "app/ClosingWindow.h"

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
    // Stays -1 if the dialog was never run or no clock was set.
    qint64 shownAt = -1;
    QElapsedTimer *clock = nullptr;
    int exec() override
    {
        ++shown;
        if (clock)
            shownAt = clock->elapsed();
        // Queued before exec(), which blocks until done() is called from inside its own event
        // loop.
        QTimer::singleShot(30, this, [this] { done(0); });
        return QDialog::exec();
    }
};

TEST(ClosingWindowTest, TheFirstTickPlaysTheGameThenEveryTickFadesOneStep)
{
    TForm1 form;
    QuickGame game;
    form.SetGameWindow(&game);
    QSignalSpy finished(&form, &TForm1::Finished);
    EXPECT_EQ(form.Timer1->Interval(), 3000);
    EXPECT_FALSE(form.Timer1->Enabled());
    EXPECT_FALSE(form.Label1->isVisible());
    form.show();

    form.Timer1Timer();
    EXPECT_EQ(game.shown, 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.GameShown());
    EXPECT_EQ(form.AlphaBlendValue(), 254);
    EXPECT_EQ(form.Timer1->Interval(), 5);
    EXPECT_TRUE(form.Timer1->Enabled());
    EXPECT_TRUE(form.Timer2->Enabled());
    EXPECT_EQ(form.Timer2->Interval(), 500);
    form.Timer1->SetEnabled(false);
    form.Timer2->SetEnabled(false);

    // From 254, 253 steps leave 1, so the signal must come with the next call and not earlier.
    for (int step = 0; step < 253; ++step)
        form.Timer1Timer();
    EXPECT_EQ(form.AlphaBlendValue(), 1);
    EXPECT_EQ(finished.count(), 0);
    form.Timer1Timer();
    EXPECT_EQ(form.AlphaBlendValue(), 0);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(game.shown, 1);  // the game is never shown twice
}

TEST(ClosingWindowTest, TheNoticeBlinks)
{
    TForm1 form;
    // A child label counts as visible only while its window is shown, so the blink could not be
    // seen without this.
    form.show();
    EXPECT_FALSE(form.Label1->isVisible());
    form.Timer2Timer();
    EXPECT_TRUE(form.Label1->isVisible());
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Программа закрывается..."));
    form.Timer2Timer();
    EXPECT_FALSE(form.Label1->isVisible());
}

TEST(ClosingWindowTest, WithRealTimersThePictureStaysThreeSecondsAndTheFadeTakesOverOneSecond)
{
    QElapsedTimer clock;
    TForm1 form;
    QuickGame game;
    game.clock = &clock;
    form.SetGameWindow(&game);
    QSignalSpy finished(&form, &TForm1::Finished);
    clock.start();
    form.Timer1->SetEnabled(true);
    form.show();

    ASSERT_TRUE(finished.wait(15000));
    const qint64 end = clock.elapsed();
    EXPECT_EQ(game.shown, 1);
    EXPECT_GE(game.shownAt, 2900);
    EXPECT_LT(game.shownAt, 6000);
    // 254 more ticks of 5 ms after the game closed.
    EXPECT_GE(end - game.shownAt, 30 + 254 * 5 - 50);
    EXPECT_EQ(form.AlphaBlendValue(), 0);
}

TEST(ClosingWindowTest, ThePictureIsFourHundredByThreeHundred)
{
    TForm1 form;
    EXPECT_EQ(form.size(), QSize(400, 300));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(ClosingPicture().size(), QSize(400, 300));
}

}  // namespace
