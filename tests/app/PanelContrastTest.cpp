// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/GameWindow.h"
#include "platform/RandomSource.h"

#include "NamedChild.h"
#include "StartedFiles.h"
#include "TempDir.h"

#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QPalette>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

// WCAG's relative luminance of an sRGB colour, and the contrast of two.
double luminance(const QColor &c)
{
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most of the area's pixels have: what the text is drawn on.
QColor commonColour(const QImage &image, const QRect &area)
{
    QMap<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb common = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), common = it.key();
    return QColor(common);
}

// Whether some pixel of the area is the colour, within a rounding.
bool drawnIn(const QImage &image, const QRect &area, const QColor &colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                <= 6)
                return true;
        }
    return false;
}

struct PanelCase
{
    const char *name;
    QColor window, windowText, base;
};

void PrintTo(const PanelCase &c, std::ostream *os)
{
    *os << c.name;
}

class PanelContrast : public ::testing::TestWithParam<PanelCase>
{
protected:
    void SetUp() override
    {
        m_desktopPalette = QApplication::palette();
        QPalette palette = m_desktopPalette;
        palette.setColor(QPalette::Window, GetParam().window);
        palette.setColor(QPalette::Button, GetParam().window);
        palette.setColor(QPalette::WindowText, GetParam().windowText);
        palette.setColor(QPalette::ButtonText, GetParam().windowText);
        palette.setColor(QPalette::Text, GetParam().windowText);
        palette.setColor(QPalette::Base, GetParam().base);
        QApplication::setPalette(palette);
    }
    void TearDown() override { QApplication::setPalette(m_desktopPalette); }

    TempDir dir;
    RandomSource random {7};

private:
    QPalette m_desktopPalette;
};

// The status texts' green and red stay readable whatever the desktop's
// palette: the panel they are drawn on stays as light as the original's.
// The green keeps 4.5:1 there. Red (255, 0, 0) reaches 4.5:1 only on near
// black, where the green would not: on the light panel it keeps what it had
// in the original, 3.5:1, where a dark panel left it 3.1:1 and the green 2.4:1.
TEST_P(PanelContrast, TheStatusTextsStayReadable)
{
    StartedFiles files(dir.Path());
    GameWindow window(files.files, files.start.values, random);
    auto *status = namedChild<QLabel>(window, "statusText");
    auto *keys = namedChild<QLabel>(window, "keysText");
    status->setText(QStringLiteral("Игрок, Выберите действие!"));
    keys->setText(QStringLiteral("F2 - новая игра\nF5 - параметры игры"));
    status->adjustSize();
    keys->adjustSize();
    window.show();
    const QImage shown = window.grab().toImage();
    const qreal ratio = shown.devicePixelRatio();

    struct Text
    {
        QLabel *label;
        QColor colour;
        double least;
    };
    for (const Text &text : {Text {status, QColor(0, 128, 0), 4.5}, Text {keys, QColor(255, 0, 0), 3.5}}) {
        const QRect logical(text.label->mapTo(&window, QPoint()), text.label->size());
        const QRect area(logical.topLeft() * ratio, logical.size() * ratio);
        ASSERT_TRUE(shown.rect().contains(area)) << text.label->objectName().toStdString();
        const QColor background = commonColour(shown, area);
        EXPECT_TRUE(drawnIn(shown, area, text.colour))
            << text.label->objectName().toStdString() << " not drawn in its colour";
        EXPECT_GE(contrast(text.colour, background), text.least)
            << text.label->objectName().toStdString() << " on " << background.name().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, PanelContrast,
                         ::testing::Values(PanelCase {"BreezeDark", {32, 35, 38}, {252, 252, 252}, {20, 22, 24}},
                                           PanelCase {"AdwaitaDark", {53, 53, 53}, {238, 238, 236}, {45, 45, 45}},
                                           PanelCase {"Light", {239, 239, 239}, {0, 0, 0}, {255, 255, 255}}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
