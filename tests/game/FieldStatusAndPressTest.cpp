// Presses on the field and the two status texts beside it.

#include "FieldFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// --- presses ------------------------------------------------------------

TEST_F(FieldTest, EveryButtonPressIsAMouseDown)
{
    QSignalSpy spy(&canvas, &FieldCanvas::MouseDown);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(&canvas, button, Qt::ShiftModifier, QPoint(599, 499));
        QTest::mouseRelease(&canvas, button, Qt::ShiftModifier, QPoint(599, 499));
    }
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(FieldTest, DoubleClickIsTwoPressesAndTwoHits)
{
    QObject::connect(&canvas, &FieldCanvas::MouseDown, [this] { game.Label1MouseDown(); });
    QSignalSpy spy(&canvas, &FieldCanvas::MouseDown);
    game.N2Click();
    // Through the window, as the window system delivers it: press, release,
    // and a second press that Qt turns into a double-click event.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(game.CurrentLane, 1);
}

TEST_F(FieldTest, PressBesideTheFieldIsNotAMouseDown)
{
    QSignalSpy spy(&canvas, &FieldCanvas::MouseDown);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(700, 300));
    QTest::mouseClick(&label2, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(spy.count(), 0);
}

// --- status texts -------------------------------------------------------

struct StatusCase
{
    const char *name;
    std::function<void(Game &)> play;
    const char *label2;
};

void PrintTo(const StatusCase &c, std::ostream *os)
{
    *os << c.name;
}

class StatusText : public FieldTest, public ::testing::WithParamInterface<StatusCase>
{ };

TEST_P(StatusText, TwoLinesWithTheName)
{
    GetParam().play(game);
    EXPECT_EQ(label2.text(), QString::fromUtf8(GetParam().label2));
    EXPECT_EQ(label3.text(), QStringLiteral("F2 - новая игра\nF5 - параметры игры"));
    EXPECT_GT(label2.sizeHint().height(), QLabel(QStringLiteral("x")).sizeHint().height() * 3 / 2)
        << "the second line shows below the first";
    // The labels size themselves to the whole text, so no line is cut off.
    EXPECT_EQ(label2.size(), label2.sizeHint());
    EXPECT_EQ(label3.size(), label3.sizeHint());
}

INSTANTIATE_TEST_SUITE_P(Screens, StatusText,
                         ::testing::Values(StatusCase {"Welcome", [](Game &g) { g.Timer1Timer(); },
                                                       "Вася!\nВыберите действие!"},
                                           StatusCase {"Playing",
                                                       [](Game &g) {
                                                           g.Timer1Timer();
                                                           g.N2Click();
                                                           g.Timer1Timer();
                                                       },
                                                       "Вася!\nНажимайте!"},
                                           StatusCase {"Victory",
                                                       [](Game &g) {
                                                           g.Timer1Timer();
                                                           g.LaneCount = 1;
                                                           g.N2Click();
                                                           g.Label1MouseDown();
                                                           g.Timer1Timer();
                                                       },
                                                       "Вася!\nУРА!"},
                                           StatusCase {"Defeat",
                                                       [](Game &g) {
                                                           g.Timer1Timer();
                                                           g.N2Click();
                                                           g.Timer1Timer();
                                                           g.Label1MouseDown();
                                                           g.Timer1Timer();
                                                       },
                                                       "Вася!\nВы проиграли!"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FieldTest, GameStartedBeforeAnyNameShowsABareExclamation)
{
    game.N2Click();
    game.Timer1Timer();
    EXPECT_EQ(label2.text(), QStringLiteral("!\nНажимайте!"));
    EXPECT_TRUE(label3.text().isEmpty()) << "only the welcome screen writes the key hint";
}

TEST_F(FieldTest, NameIsShownAsTypedNotAsMarkup)
{
    ports.answer = QStringLiteral("<b>Вася</b>");
    game.Timer1Timer();
    EXPECT_EQ(label2.text(), QStringLiteral("<b>Вася</b>!\nВыберите действие!"));
    EXPECT_EQ(label2.textFormat(), Qt::PlainText);
}

}  // namespace
