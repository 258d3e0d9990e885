// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/HelpWindow.h"

#include "DialogDriver.h"
#include "NamedChild.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

// Gives each test its own window, already shown with the focus in the rules text. The default
// member initialisers have run by the time the constructor body uses rulesText.
class HelpWindowTest : public ::testing::Test
{
protected:
    HelpWindowTest()
    {
        form.show();
        rulesText->setFocus();
    }

    // Has to stay declared before the three pointers: members are initialised in declaration
    // order, and each lookup below searches this window.
    HelpWindow form;
    QPlainTextEdit *rulesText = namedChild<QPlainTextEdit>(form, "rulesText");
    QPushButton *closeButton = namedChild<QPushButton>(form, "closeButton");
    QLabel *picture = namedChild<QLabel>(form, "picture");
};

TEST_F(HelpWindowTest, CaptionAndFirstLineCarryTheTitleInQuotes)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Справка по программе \"Мигунок\""));
    EXPECT_EQ(rulesText->document()->firstBlock().text(), QStringLiteral("Игра \"Мигунок\""));
}

TEST_F(HelpWindowTest, TheTextHasItsSixteenLines)
{
    // Stops the test on a mismatch, because the checks below index lines up to 15 with at(), which
    // needs an index in range.
    ASSERT_EQ(rulesText->blockCount(), 16);
    QStringList lines;
    for (QTextBlock block = rulesText->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());

    const struct
    {
        int index;
        QString text;
    } fixed[] = {
        {1, QString()},  {2, QStringLiteral("Цель игры:")},
        {4, QString()},  {5, QStringLiteral("Правила игры:")},
        {7, QString()},  {8, QStringLiteral("Авторские права:")},
        {12, QString()}, {13, QStringLiteral("Свойства этой программы:")},
    };
    for (const auto &line : fixed)
        EXPECT_EQ(lines.at(line.index), line.text) << "line " << line.index;

    for (int filled : {3, 6, 9, 14, 15})
        EXPECT_FALSE(lines.at(filled).trimmed().isEmpty()) << "line " << filled;
    EXPECT_TRUE(lines.at(10).startsWith(QStringLiteral("E-mail: ")));
    EXPECT_EQ(lines.at(10).count(QStringLiteral(", ")), 1);
    EXPECT_EQ(lines.at(10).count(QStringLiteral("@example.org")), 2);
    EXPECT_TRUE(lines.at(11).startsWith(QStringLiteral("Сайт: ")));
    EXPECT_TRUE(lines.at(11).contains(QStringLiteral("example.org")));

    // The rules are one long line that the memo wraps on the screen.
    EXPECT_GT(rulesText->document()->findBlockByNumber(6).layout()->lineCount(), 3);
    for (const QString &key : {QStringLiteral("F2"), QStringLiteral("F5"), QStringLiteral("F1"),
                               QStringLiteral("от 3 до 12"), QStringLiteral("от 10 до 500")})
        EXPECT_TRUE(lines.at(6).contains(key)) << key.toStdString();
}

TEST_F(HelpWindowTest, TextCannotBeEditedButCanBeSelectedAndCopied)
{
    const QString before = rulesText->toPlainText();
    dialog_driver::TypeText(rulesText, QStringLiteral("правка"));
    QTest::keyClick(rulesText, Qt::Key_Backspace);
    QTest::keyClick(rulesText, Qt::Key_Delete);
    EXPECT_EQ(rulesText->toPlainText(), before);

    QTest::keyClick(rulesText, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(rulesText, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), before);
}

TEST_F(HelpWindowTest, LayoutMatchesTheFixedWindow)
{
    EXPECT_EQ(form.size(), QSize(500, 399));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    // The text fills everything right of a 96-pixel column: 96 + 404 = 500, the window's width.
    // The button and the picture stay inside that column, with right edges at 89 and 88.
    EXPECT_EQ(rulesText->geometry(), QRect(96, 0, 404, 399));
    EXPECT_EQ(closeButton->geometry(), QRect(8, 368, 81, 25));
    EXPECT_EQ(picture->geometry(), QRect(8, 8, 80, 80));
    EXPECT_EQ(rulesText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(rulesText->font().pixelSize(), 16);
    EXPECT_TRUE(rulesText->font().bold());

    // Tab has to move on to the button; a text area that took it as a character would keep the
    // focus.
    QTest::keyClick(rulesText, Qt::Key_Tab);
    EXPECT_EQ(form.focusWidget(), closeButton);
}

TEST_F(HelpWindowTest, ThePictureIsDrawnInColour)
{
    const QImage image = picture->pixmap().toImage();
    // Compared in logical pixels, so it holds at any screen density: at a ratio of 2 the image is
    // 160 x 160 and still counts as 80 x 80.
    ASSERT_EQ(image.deviceIndependentSize(), QSizeF(80, 80));
    EXPECT_EQ(image.devicePixelRatio(), form.devicePixelRatioF());
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    EXPECT_TRUE(colours.contains(qRgb(0, 0, 255)));
    EXPECT_TRUE(colours.contains(qRgb(0, 255, 0)));
}

TEST(HelpPicture, OutlinesAreOneLogicalPixelAtEveryDensity)
{
    for (const int ratio : {1, 2}) {
        const QImage image = helpPicture(ratio).toImage();
        ASSERT_EQ(image.size(), QSize(80, 80) * ratio);
        // Across the top lane at mid-height: the green border, white, the
        // lane's black outline, its white inside, and the same mirrored.
        const int y = 11 * ratio;
        // Gives the colour of one logical pixel only when all its physical pixels in this row
        // agree; at ratio 2, at(6) reads x = 12 and 13. Mixed colours give transparent black,
        // which equals none of the opaque colours expected below, so an outline half a logical
        // pixel wide fails.
        auto at = [&](int logicalX) {
            QSet<QRgb> colours;
            for (int d = 0; d < ratio; ++d)
                colours.insert(image.pixel(logicalX * ratio + d, y));
            return colours.size() == 1 ? *colours.begin() : qRgba(0, 0, 0, 0);
        };
        EXPECT_EQ(at(0), qRgb(0, 128, 0)) << ratio;
        EXPECT_EQ(at(1), qRgb(255, 255, 255)) << ratio;
        EXPECT_EQ(at(5), qRgb(255, 255, 255)) << ratio;
        EXPECT_EQ(at(6), qRgb(0, 0, 0)) << ratio;
        EXPECT_EQ(at(7), qRgb(255, 255, 255)) << ratio;
        // The right side mirrors the left: x pairs with 79 - x, so 72, 73 and 74 match 7, 6 and 5.
        EXPECT_EQ(at(72), qRgb(255, 255, 255)) << ratio;
        EXPECT_EQ(at(73), qRgb(0, 0, 0)) << ratio;
        EXPECT_EQ(at(74), qRgb(255, 255, 255)) << ratio;
        EXPECT_EQ(at(79), qRgb(0, 128, 0)) << ratio;
    }
}

TEST_F(HelpWindowTest, ButtonHintStaysUpForTheLongHintTime)
{
    EXPECT_EQ(closeButton->text(), QStringLiteral("Понятно!"));
    EXPECT_EQ(closeButton->toolTip(), QStringLiteral("То же самое, что и кнопка \"OK\""));
    EXPECT_EQ(closeButton->toolTipDuration(), 1000000);
    // With both flags off, Enter does not click this button through QDialog's default-button
    // handling.
    EXPECT_FALSE(closeButton->isDefault());
    EXPECT_FALSE(closeButton->autoDefault());
}

TEST(HelpWindowModal, ButtonEndsTheModalShowingAndTheWindowCanOpenAgain)
{
    HelpWindow form;
    QPushButton *closeButton = namedChild<QPushButton>(form, "closeButton");
    QSignalSpy finished(&form, &QDialog::finished);
    for (int opening = 0; opening < 2; ++opening) {
        bool escKeptItOpen = false;
        dialog_driver::ModalDriver driver;
        driver.WhenModalAppears([&](QWidget *window) {
            EXPECT_EQ(window, &form);
            // QDialog rejects on Escape by default; this window must ignore the key, so visibility
            // is recorded before the button is clicked.
            QTest::keyClick(window, Qt::Key_Escape);
            escKeptItOpen = window->isVisible();
            QTest::mouseClick(closeButton, Qt::LeftButton);
        });
        form.open();
        EXPECT_TRUE(driver.Wait());
        EXPECT_TRUE(escKeptItOpen);
        EXPECT_FALSE(form.isVisible());
        // The spy outlives both rounds, so the total is 1 and then 2; an extra or missing signal
        // in either round shows.
        EXPECT_EQ(finished.size(), opening + 1);
    }
}

}  // namespace
