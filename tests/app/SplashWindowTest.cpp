// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/SplashWindow.h"
#include "platform/Timer.h"

#include "MixedBlocks.h"
#include "NamedChild.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(SplashWindowTest, TheFadeStartsOpaqueTakesOneStepAtOnceAndThenOneEveryTick)
{
    SplashWindow form;
    QSignalSpy faded(&form, &SplashWindow::faded);
    Timer *fadeTimer = namedChild<Timer>(form, "fadeTimer");
    Timer *blinkTimer = namedChild<Timer>(form, "noticeBlinkTimer");
    EXPECT_FALSE(fadeTimer->isEnabled());
    EXPECT_FALSE(namedChild<QLabel>(form, "closingNotice")->isVisible());

    form.startFade();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.opacityLevel(), 254);
    EXPECT_EQ(fadeTimer->interval(), 5);
    EXPECT_TRUE(fadeTimer->isEnabled());
    EXPECT_TRUE(blinkTimer->isEnabled());
    EXPECT_EQ(blinkTimer->interval(), 500);
    fadeTimer->setEnabled(false);
    blinkTimer->setEnabled(false);

    for (int step = 0; step < 253; ++step)
        form.fadeStep();
    EXPECT_EQ(form.opacityLevel(), 1);
    EXPECT_EQ(faded.count(), 0);
    form.fadeStep();
    EXPECT_EQ(form.opacityLevel(), 0);
    EXPECT_EQ(faded.count(), 1);
    form.fadeStep();
    EXPECT_EQ(faded.count(), 1);

    // Still closing: the picture comes back with the notice blinking.
    form.holdAfterFade();
    EXPECT_EQ(form.opacityLevel(), 255);
    EXPECT_TRUE(blinkTimer->isEnabled());
    EXPECT_FALSE(fadeTimer->isEnabled());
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

// The closing notice shows whole inside the picture with the face the
// package installs (DejaVu Sans), whose letters are wide: its red letters
// stop short of the window's right edge, and its label is not cut. Run at
// the screen's ratio and, as app_splash_window_ratio2_test, at 2.
TEST(SplashWindowTest, TheClosingNoticeShowsWhole)
{
    SplashWindow form;
    form.show();
    form.blinkNotice();
    QLabel *notice = namedChild<QLabel>(form, "closingNotice");
    ASSERT_TRUE(notice->isVisible());
    EXPECT_TRUE(form.rect().contains(notice->geometry())) << notice->geometry().right();
    EXPECT_LE(notice->sizeHint().width(), notice->width());

    // The picture has no red of its own: red is the notice's letters.
    const QImage shown = form.grab().toImage();
    const qreal ratio = form.devicePixelRatioF();
    int left = shown.width(), right = -1;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 90 && c.blue() < 90) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    ASSERT_GE(right, 0) << "no red letters seen";
    EXPECT_GE(left / ratio, 4);
    EXPECT_LE(right / ratio, 396);
    // Not shrunk to a size nobody can read either.
    EXPECT_GE(notice->font().pixelSize(), 20);
}

// Fades to the given level.
void FadeTo(SplashWindow &form, int level)
{
    if (form.opacityLevel() == 255)
        form.startFade();
    namedChild<Timer>(form, "fadeTimer")->setEnabled(false);
    namedChild<Timer>(form, "noticeBlinkTimer")->setEnabled(false);
    while (form.opacityLevel() > level)
        form.fadeStep();
}

// The alpha of what the window shows in the middle of its picture.
int ShownAlpha(SplashWindow &form)
{
    return qAlpha(form.grab().toImage().pixel(QPoint(200, 150) * form.devicePixelRatioF()));
}

// The two ways the picture fades: where the window system has window opacity
// the whole window fades and its picture stays opaque; elsewhere the window
// is see-through and the picture is painted fainter step by step.
struct FadeCase
{
    const char *name;
    FadeMethod method;
    bool paintedFainter;  // else the window's own opacity follows the level
};

void PrintTo(const FadeCase &c, std::ostream *os)
{
    *os << c.name;
}

class Fade : public ::testing::TestWithParam<FadeCase>
{ };

TEST_P(Fade, FollowsTheLevelStepByStep)
{
    const FadeCase &c = GetParam();
    SplashWindow form(c.method);
    form.show();
    // A window whose own pixels may be see-through, over whatever is behind it.
    EXPECT_EQ(form.testAttribute(Qt::WA_TranslucentBackground), c.paintedFainter);
    EXPECT_EQ(ShownAlpha(form), 255);
    EXPECT_EQ(form.windowOpacity(), 1.0);

    int lastAlpha = 255;
    qreal lastOpacity = 1.0;
    for (int level : {254, 200, 128, 100, 60, 1}) {
        FadeTo(form, level);
        const int alpha = ShownAlpha(form);
        if (c.paintedFainter) {
            EXPECT_NEAR(alpha, level, 1) << "at level " << level;
            EXPECT_LT(alpha, lastAlpha) << "at level " << level;
            EXPECT_EQ(form.windowOpacity(), 1.0) << "at level " << level;
        } else {
            EXPECT_EQ(alpha, 255) << "at level " << level;
            EXPECT_NEAR(form.windowOpacity(), level / 255.0, 0.002) << "at level " << level;
            EXPECT_LT(form.windowOpacity(), lastOpacity) << "at level " << level;
        }
        lastAlpha = alpha;
        lastOpacity = form.windowOpacity();
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, Fade,
                         ::testing::Values(FadeCase {"PaintedOpacity", FadeMethod::PaintedOpacity, true},
                                           FadeCase {"WindowOpacity", FadeMethod::WindowOpacity, false}),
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

// The title along the bottom shows whole at either density: its letters,
// the descender of "у" with them, stand clear of the picture's bottom edge
// and sides, and cover as much as the same title drawn where nothing can
// cut it.
class PictureTitle : public ::testing::TestWithParam<qreal>
{ };

// The box (device pixels) of the title's yellow over the sky below the
// lanes, its faintest edges included: the sky is more blue than red, the
// title has no blue.
QRect TitleInk(const QImage &image, int fromY)
{
    QRect box;
    for (int y = fromY; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() - c.blue() > -80)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

TEST_P(PictureTitle, ShowsWhole)
{
    const qreal ratio = GetParam();
    const QImage picture = splashPicture(ratio).toImage();
    // Below the lanes, which end at 244, and their green edges.
    const QRect ink = TitleInk(picture, int(246 * ratio));
    ASSERT_FALSE(ink.isEmpty()) << "no title seen";
    // Two pixels of sky at least below the lowest letter and beside the
    // outermost ones.
    EXPECT_LE(ink.bottom(), picture.height() - 1 - 2 * ratio) << "the title reaches the bottom edge";
    EXPECT_GE(ink.left(), 2 * ratio);
    EXPECT_LE(ink.right(), picture.width() - 1 - 2 * ratio);

    // The same letters alone, on the sky's colour, with room all around.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(44);
    font.setBold(true);
    QImage alone((QSizeF(400, 200) * ratio).toSize(), QImage::Format_RGB32);
    alone.setDevicePixelRatio(ratio);
    alone.fill(picture.pixelColor(0, picture.height() - 1));
    {
        QPainter painter(&alone);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        painter.setPen(QColor(255, 220, 0));
        painter.drawText(QRect(0, 0, 400, 200), Qt::AlignCenter, QStringLiteral("Мигунок"));
    }
    const QSize whole = TitleInk(alone, 0).size();
    EXPECT_EQ(ink.size(), whole) << "letters cut off";
}

INSTANTIATE_TEST_SUITE_P(Ratios, PictureTitle, ::testing::Values(1.0, 2.0),
                         [](const auto &info) { return "Ratio" + std::to_string(int(info.param)); });

TEST(SplashWindowTest, ThePictureIsFourHundredByThreeHundred)
{
    SplashWindow form;
    EXPECT_EQ(form.size(), QSize(400, 300));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splashPicture().size(), QSize(400, 300));
}

}  // namespace
