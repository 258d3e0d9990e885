// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/GameWindow.h"
#include "app/SplashWindow.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/InputDialog.h"
#include "dialogs/ResultsWindow.h"
#include "platform/RandomSource.h"
#include "results/ResultsFile.h"
#include "settings/SettingsDialog.h"

#include "DialogDriver.h"
#include "StartedFiles.h"
#include "TempDir.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

namespace {

bool isQtsOwnPart(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget())
        if (w->objectName().startsWith(QLatin1String("qt_")))
            return true;
    return false;
}

QString describe(const QObject *object)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(object->metaObject()->className()), object->objectName());
}

// What a screen reader would find unnamed in the window: the window itself and
// every widget in it, menu items included. Left out are plain containers,
// which only hold the others, and the parts Qt builds into its own widgets
// (a text area's scroll bars, the menu bar's overflow button).
QStringList unnamedIn(QWidget *window)
{
    QStringList unnamed;
    QList<QWidget *> widgets {window};
    widgets += window->findChildren<QWidget *>();
    for (QWidget *widget : std::as_const(widgets)) {
        if (widget != window && widget->metaObject() == &QWidget::staticMetaObject)
            continue;
        if (isQtsOwnPart(widget, window))
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        if (!face) {
            unnamed << describe(widget) + QStringLiteral(" (no accessible interface)");
            continue;
        }
        if (face->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << describe(widget);
        if (qobject_cast<QMenu *>(widget)) {
            for (int i = 0; i < face->childCount(); ++i) {
                QAccessibleInterface *item = face->child(i);
                if (item->role() != QAccessible::Separator && item->text(QAccessible::Name).trimmed().isEmpty())
                    unnamed << describe(widget) + QStringLiteral(" item %1").arg(i);
            }
        }
    }
    return unnamed;
}

TEST(AccessibleNamesTest, EveryWindowAndEveryControlInItHasAName)
{
    TempDir dir;
    RandomSource random {7};
    StartedFiles files(dir.Path());
    GameWindow game(files.files, files.start.values, random);
    SplashWindow splash;
    SettingsDialog settingsDialog(&game);
    HelpWindow help(&game);
    ResultsFile results(files.worker);
    ResultsWindow resultsWindow(results, &game);
    for (QWidget *window : std::initializer_list<QWidget *> {&splash, &game, &settingsDialog, &help, &resultsWindow})
        EXPECT_EQ(unnamedIn(window).join(u',').toStdString(), "") << describe(window).toStdString();

    QString unnamedInPrompt = QStringLiteral("the prompt did not open");
    dialog_driver::ModalDriver driver;
    driver.WhenModalAppears([&](QWidget *prompt) {
        unnamedInPrompt = unnamedIn(prompt).join(u',');
        prompt->close();
    });
    askPlayerName(&game);
    driver.Wait();
    EXPECT_EQ(unnamedInPrompt.toStdString(), "");
}

// A shown game window on files of its own, its player already named.
class ShownNamedGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.game().setPlayerName(QStringLiteral("Вася"));
        window.show();
    }

    TempDir dir;
    RandomSource random {7};
    StartedFiles files {dir.Path()};
    GameWindow window {files.files, files.start.values, random};
};

// The status texts are named by their role and described by what they say,
// so the description follows the text.
TEST_F(ShownNamedGame, TheStatusTextsDescriptionIsWhatTheyShow)
{
    window.game().tick();  // the welcome screen
    QLabel *status = window.findChild<QLabel *>(QStringLiteral("statusText"));
    ASSERT_NE(status, nullptr);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(status);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Состояние игры"));
    EXPECT_EQ(face->text(QAccessible::Description), status->text());
    EXPECT_TRUE(status->text().contains(QStringLiteral("Выберите действие!")));
}

// The field's description tells what a press does: only while a game runs
// is it judged; before the first game and after the end of one it does
// nothing. It changes with the game, at once, not at the next tick.
TEST_F(ShownNamedGame, TheFieldsDescriptionSaysWhatAPressDoesNow)
{
    QWidget *field = window.findChild<QWidget *>(QStringLiteral("field"));
    ASSERT_NE(field, nullptr);
    const auto description
        = [field] { return QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description); };
    const QString judged
        = QStringLiteral("Щёлкните мышью по полю или нажмите пробел, пока мигающая полоса горит синим");
    const QString nothingUntilNewGame = QStringLiteral("щелчок и пробел ничего не делают до новой игры (F2)");
    Game &game = window.game();

    struct Step
    {
        const char *what;
        std::function<void()> act;
        QString expected;
    };
    const Step steps[] = {
        {"the welcome screen", [] {}, QStringLiteral("Игра не начата: ") + nothingUntilNewGame},
        {"a new game", [&] { game.startNewGame(); }, judged},
        {"a hit", [&] { game.press(); }, judged},
        {"a press in the dark", [&] { game.tick(), game.press(); },
         QStringLiteral("Вы проиграли: ") + nothingUntilNewGame},
        {"the next tick", [&] { game.tick(); }, QStringLiteral("Вы проиграли: ") + nothingUntilNewGame},
        {"another game", [&] { game.startNewGame(); }, judged},
        {"four hits", [&] { game.press(), game.press(), game.press(), game.press(); },
         QStringLiteral("Вы победили: ") + nothingUntilNewGame},
        {"a third game", [&] { game.startNewGame(); }, judged},
        {"the settings opened", [&] { game.returnToWelcome(); },
         QStringLiteral("Игра не начата: ") + nothingUntilNewGame},
    };
    for (const Step &step : steps) {
        step.act();
        EXPECT_EQ(description().toStdString(), step.expected.toStdString()) << step.what;
    }
    EXPECT_EQ(game.state(), GameState::Welcome);
}

}  // namespace
