// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/HelpWindow.h"
#include "dialogs/InputDialog.h"
#include "platform/MaskEdit.h"
#include "settings/SettingsDialog.h"

#include "DialogDriver.h"
#include "NamedChild.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One of the program's dialogs, opened as the game window opens it.
struct KeysRow
{
    const char *what;
    // Opens the dialog (modal, returning at once).
    std::function<void()> open;
    // Fills the dialog in as a player would, and names the widget typed into.
    std::function<QWidget *(QWidget *dialog)> fill;
    // What the dialog has answered since it opened: empty while it has not.
    std::function<QString()> answer;
    // The answer Enter in the typed-into widget gives (the default button's),
    // or empty where that widget takes Enter for itself and the dialog stays.
    QString enterAnswer;
    // A button that is not the default one, and the answer it gives.
    const char *otherButton;
    QString otherAnswer;
};

// In each of them Esc does nothing, whatever has the focus; Enter in a field presses the default button, if
// there is one; Enter on a button that has the focus presses that button.
TEST(DialogKeys, EscDoesNothingEnterPressesTheDefaultOrTheFocusedButton)
{
    QString promptAnswer;
    QString applied;
    SettingsDialog settings;
    QObject::connect(&settings, &SettingsDialog::settingsApplied, [&](qint32 lanes, qint32 delay) {
        applied = QStringLiteral("applied %1 %2").arg(lanes).arg(delay);
    });
    HelpWindow help;
    QString helpAnswer;
    QObject::connect(&help, &QDialog::finished, [&] { helpAnswer = QStringLiteral("closed"); });

    const KeysRow rows[] = {
        {"name prompt",
         [&] {
             InputDialog *prompt = askPlayerName();
             ASSERT_NE(prompt, nullptr);
             QObject::connect(prompt, &InputDialog::answered, [&](const QStringList &answers) {
                 promptAnswer = QStringLiteral("name '%1'").arg(answers.value(0));
             });
         },
         [](QWidget *dialog) -> QWidget * {
             auto *edit = dialog->findChild<MaskEdit *>();
             dialog_driver::TypeText(edit, QStringLiteral("волк"));
             return edit;
         },
         [&] { return promptAnswer; }, QStringLiteral("name 'Волк'"), "cancelButton", QStringLiteral("name ''")},
        {"settings dialog",
         [&] {
             settings.setValues(4, 200);
             settings.open();
         },
         [](QWidget *dialog) -> QWidget * {
             namedChild<QLineEdit>(*dialog, "laneCountEdit")->setText(QStringLiteral("6"));
             namedChild<QCheckBox>(*dialog, "randomDelayBox")->setChecked(false);
             auto *delay = namedChild<QLineEdit>(*dialog, "delayEdit");
             delay->setText(QStringLiteral("60"));
             return delay;
         },
         [&] { return applied; }, QStringLiteral("applied 6 60"), "cancelButton", QString()},
        {"help window", [&] { help.open(); },
         [](QWidget *dialog) -> QWidget * { return namedChild<QWidget>(*dialog, "rulesText"); },
         [&] { return helpAnswer; }, QString(), "closeButton", QStringLiteral("closed")},
    };

    for (const KeysRow &row : rows) {
        for (const bool onTheButton : {false, true}) {
            const std::string where = std::string(row.what) + (onTheButton ? ", Enter on " : ", Enter in the field")
                + (onTheButton ? row.otherButton : "");
            promptAnswer.clear();
            applied.clear();
            helpAnswer.clear();
            bool openAfterEsc = false;
            bool openAfterEnter = false;
            QString answerAfterEsc;
            QString answerAfterEnter;
            dialog_driver::ModalDriver driver;
            driver.WhenModalAppears([&](QWidget *dialog) {
                QWidget *field = row.fill(dialog);
                auto *button = namedChild<QPushButton>(*dialog, row.otherButton);
                QWidgetList focusable {dialog};
                for (QWidget *child : dialog->findChildren<QWidget *>())
                    if (child->focusPolicy() != Qt::NoFocus)
                        focusable.append(child);
                openAfterEsc = focusable.size() > 2;
                for (QWidget *focus : std::as_const(focusable)) {
                    focus->setFocus();
                    QTest::keyClick(focus, Qt::Key_Escape);
                    openAfterEsc = openAfterEsc && dialog->isVisible();
                }
                answerAfterEsc = row.answer();
                QWidget *target = onTheButton ? static_cast<QWidget *>(button) : field;
                target->setFocus();
                QTest::keyClick(target, Qt::Key_Return);
                openAfterEnter = dialog->isVisible();
                answerAfterEnter = row.answer();
                if (openAfterEnter)
                    QTest::mouseClick(button, Qt::LeftButton);
            });
            row.open();
            EXPECT_TRUE(driver.Wait()) << where;
            EXPECT_TRUE(openAfterEsc) << where;
            EXPECT_EQ(answerAfterEsc.toStdString(), "") << where;
            const QString expected = onTheButton ? row.otherAnswer : row.enterAnswer;
            EXPECT_EQ(answerAfterEnter.toStdString(), expected.toStdString()) << where;
            // Enter that presses no button leaves the dialog open; one that
            // presses a closing button closes it.
            EXPECT_EQ(openAfterEnter, !onTheButton && row.enterAnswer.isEmpty()) << where;
        }
    }
}

}  // namespace
