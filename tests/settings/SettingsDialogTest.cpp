// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/SettingsDialog.h"

#include "DialogDriver.h"
#include "NamedChild.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace dialog_driver;

namespace {

using Applied = QList<QPair<qint32, qint32>>;

// Drives a real settings dialog through its widgets and checks what it shows and reports. The
// fixture plays the game window's part: Open() hands laneCount and baseInterval to the form, and
// the settingsApplied signal writes the result back into the same two members and appends it to
// applied. A wrongly clamped value, a missing signal and a doubled one can therefore all be seen.
// Values applied in one opening are what the next Open() shows. The error box is modal, so
// ClickExpectingError() schedules its answer before the click that brings it up.
class SettingsDialogTest : public ::testing::Test
{
protected:
    SettingsDialogTest()
    {
        // The lambda writes into laneCount, baseInterval and applied, which are declared before
        // form. They are destroyed after it, so no signal can reach a dead member.
        QObject::connect(&form, &SettingsDialog::settingsApplied, [this](qint32 lanes, qint32 delay) {
            laneCount = lanes;
            baseInterval = delay;
            applied.append({lanes, delay});
        });
    }

    // Opens the dialog as the game window does, the focus where the dialog
    // puts it (a focused field would be the player's).
    void Open()
    {
        form.setValues(laneCount, baseInterval);
        form.show();
        form.activateWindow();
        // A fatal assertion in a helper returns from the helper alone: the failure is recorded,
        // but the calling test goes on with its next steps.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form, HangMs()));
    }

    void Fill(const QString &count, const QString &interval, bool random)
    {
        // setText and setChecked do not emit Qt's textEdited or clicked signals, which mark a
        // user's own action. Tests about the player's input send keys or call click() instead.
        laneCountEdit->setText(count);
        delayEdit->setText(interval);
        randomDelayBox->setChecked(random);
    }

    // Clicks a button that is expected to bring up the error box, and gives
    // back the box's text.
    QString ClickExpectingError(QPushButton *button)
    {
        // Declared before driver because the scheduled action captures it by reference, and the
        // driver must stop polling while it still exists. If no box appears, the driver records a
        // failure and the text stays empty.
        QString text;
        ModalDriver driver;
        driver.WhenModalAppears([&](QWidget *box) {
            EXPECT_EQ(box->parentWidget(), &form);
            text = static_cast<QMessageBox *>(box)->text();
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Мигунок"));
            // The standard error box, not the plain message box.
            EXPECT_EQ(static_cast<QMessageBox *>(box)->icon(), QMessageBox::Critical);
            QTest::mouseClick(static_cast<QMessageBox *>(box)->button(QMessageBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        driver.Wait();
        return text;
    }

    // The game's values: shown when the dialog opens, set when it applies.
    qint32 laneCount = 4;
    // After an application, 0 stands for the random delay and a fixed delay is 10 to 500.
    qint32 baseInterval = 200;
    // Every application, in order: what the game window saves and logs.
    Applied applied;
    SettingsDialog form;
    // These initialisers take form as an argument, so form must stay declared above them.
    QLabel *laneCountLabel = namedChild<QLabel>(form, "laneCountLabel");
    QLabel *delayLabel = namedChild<QLabel>(form, "delayLabel");
    QLineEdit *laneCountEdit = namedChild<QLineEdit>(form, "laneCountEdit");
    QLineEdit *delayEdit = namedChild<QLineEdit>(form, "delayEdit");
    QCheckBox *randomDelayBox = namedChild<QCheckBox>(form, "randomDelayBox");
    QPushButton *okButton = namedChild<QPushButton>(form, "okButton");
    QPushButton *cancelButton = namedChild<QPushButton>(form, "cancelButton");
    QPushButton *applyButton = namedChild<QPushButton>(form, "applyButton");
};

struct ApplyCase
{
    QString count;
    QString interval;
    bool random;
    qint32 laneCount;
    qint32 baseInterval;
};

// Out-of-range input is moved to the nearest bound, not refused: 20 lanes become 12, a delay of
// 1000 becomes 500. The fields keep the raw text, so "20" stays visible while 12 is in force.
TEST_F(SettingsDialogTest, ApplyClampsAndSaysTheValuesButKeepsTheFields)
{
    // Digits are gathered from the whole text, so "7.5" reads as 75 and clamps to 12, while a
    // leading minus counts and "-8" clamps to 3. Text without digits reads as 0. With the box
    // checked the delay is 0 even for "250"; a "0" typed without the box becomes 10.
    const ApplyCase cases[] = {
        {QStringLiteral("20"), QStringLiteral("200"), false, 12, 200},
        {QStringLiteral("1"), QStringLiteral("200"), false, 3, 200},
        {QStringLiteral("5"), QStringLiteral("1000"), false, 5, 500},
        {QStringLiteral("5"), QStringLiteral("5"), false, 5, 10},
        {QStringLiteral("7.5"), QStringLiteral("300"), false, 12, 300},
        {QStringLiteral("-8"), QStringLiteral("-100"), false, 3, 10},
        {QStringLiteral(""), QStringLiteral("мс"), false, 3, 10},
        {QStringLiteral("6"), QStringLiteral("нет цифр"), true, 6, 0},
        {QStringLiteral("6"), QStringLiteral("250"), true, 6, 0},
        {QStringLiteral("6"), QStringLiteral("0"), false, 6, 10},
        // Only the low 32 bits of the number count: 2^32 + 5 is 5.
        {QStringLiteral("4294967301"), QStringLiteral("4294967496"), false, 5, 200},
    };
    Open();
    // The dialog stays open for the whole table, so this grows by one entry per row; a click that
    // signals twice or not at all breaks the comparison.
    Applied expected;
    for (const ApplyCase &c : cases) {
        SCOPED_TRACE((c.count + u'|' + c.interval).toStdString());
        Fill(c.count, c.interval, c.random);
        QTest::mouseClick(applyButton, Qt::LeftButton);

        EXPECT_EQ(laneCount, c.laneCount);
        EXPECT_EQ(baseInterval, c.baseInterval);
        expected.append({c.laneCount, c.baseInterval});
        EXPECT_EQ(applied, expected);
        EXPECT_EQ(laneCountEdit->text(), c.count);
        EXPECT_EQ(delayEdit->text(), c.interval);
        EXPECT_TRUE(form.isVisible());
    }
}

// The second click changes no value, yet it must signal again.
TEST_F(SettingsDialogTest, ApplyingTwiceSaysTheValuesTwice)
{
    Open();
    Fill(QStringLiteral("8"), QStringLiteral("150"), false);
    QTest::mouseClick(applyButton, Qt::LeftButton);
    QTest::mouseClick(applyButton, Qt::LeftButton);
    EXPECT_EQ(applied, Applied({{8, 150}, {8, 150}}));
}

// Cancel drops what was entered since the last Apply but does not undo that Apply.
TEST_F(SettingsDialogTest, CancelAfterApplyKeepsTheAppliedValues)
{
    Open();
    Fill(QStringLiteral("9"), QStringLiteral("120"), false);
    QTest::mouseClick(applyButton, Qt::LeftButton);
    Fill(QStringLiteral("3"), QStringLiteral("400"), true);
    QTest::mouseClick(cancelButton, Qt::LeftButton);

    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(laneCount, 9);
    EXPECT_EQ(baseInterval, 120);
    EXPECT_EQ(applied, Applied({{9, 120}}));
}

// 11 and 111 lie within the ranges and would be taken unchanged, so the old 4 and 200 show that
// closing applied nothing.
TEST_F(SettingsDialogTest, CloseBoxActsAsCancel)
{
    Open();
    Fill(QStringLiteral("11"), QStringLiteral("111"), false);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(laneCount, 4);
    EXPECT_EQ(baseInterval, 200);
    EXPECT_TRUE(applied.isEmpty());
}

TEST_F(SettingsDialogTest, OkAppliesAndCloses)
{
    Open();
    Fill(QStringLiteral("10"), QStringLiteral("90"), false);
    QTest::mouseClick(okButton, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(laneCount, 10);
    EXPECT_EQ(baseInterval, 90);
    EXPECT_EQ(applied, Applied({{10, 90}}));
}

// A number that does not fit a signed 64-bit integer is refused with an error box, where a smaller
// one is cut to 32 bits and clamped. A bad interval also holds back a good count, as the two are
// applied together.
TEST_F(SettingsDialogTest, DigitsBeyondSixtyFourBitsChangeNothingAndKeepTheWindowOpen)
{
    // 12345678901234567890 would fit an unsigned 64-bit number but exceeds the signed limit of
    // 9223372036854775807. Its message shows that the digits are joined across the space, and the
    // letters dropped, before conversion.
    const struct
    {
        QString count;
        QString interval;
        QString message;
    } cases[] = {
        {QStringLiteral("99999999999999999999"), QStringLiteral("100"),
         QStringLiteral("'99999999999999999999' is not a valid integer value")},
        // The count alone would be fine: it must not be taken either.
        {QStringLiteral("5"), QStringLiteral("1 2345678901234567890 мс"),
         QStringLiteral("'12345678901234567890' is not a valid integer value")},
    };
    Open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.interval.toStdString());
        // OK normally closes the dialog; after a refusal it must leave it open, just as Apply
        // does.
        for (QPushButton *button : {applyButton, okButton}) {
            Fill(c.count, c.interval, false);
            EXPECT_EQ(ClickExpectingError(button), c.message);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(laneCount, 4);
            EXPECT_EQ(baseInterval, 200);
            EXPECT_TRUE(applied.isEmpty());
        }
    }
}

// The file's values come from the file thread a moment after the dialog
// opened: they replace the opening values, but never what the player has
// begun to type, and they are for this opening only.
TEST_F(SettingsDialogTest, FileValuesReplaceTheOpeningValuesUntilThePlayerTypes)
{
    Open();
    // opening() identifies the current showing, and values sent with another number are ignored. A
    // delay of 0 also checks the random box.
    form.showFileValues(7, 0, form.opening());
    EXPECT_EQ(laneCountEdit->text(), QStringLiteral("7"));
    EXPECT_EQ(delayEdit->text(), QStringLiteral("0"));
    EXPECT_TRUE(randomDelayBox->isChecked());

    QTest::keyClicks(delayEdit, QStringLiteral("5"));
    form.showFileValues(9, 300, form.opening());
    // One typed character guards the whole form: the count field was not touched, yet it stays 7
    // instead of becoming 9.
    EXPECT_EQ(laneCountEdit->text(), QStringLiteral("7"));
    EXPECT_EQ(delayEdit->text(), QStringLiteral("05"));
    QTest::mouseClick(cancelButton, Qt::LeftButton);

    // Late values for a closed dialog change nothing, then or in the next
    // opening, which starts from the opening values again.
    const quint64 earlier = form.opening();
    form.showFileValues(11, 11, earlier);
    // This opening has another number, so values carrying the earlier one are dropped although the
    // dialog is visible again. The fields return to 4 and 200 because file values are displayed
    // without being applied.
    Open();
    form.showFileValues(11, 11, earlier);
    EXPECT_EQ(laneCountEdit->text(), QStringLiteral("4"));
    EXPECT_EQ(delayEdit->text(), QStringLiteral("200"));
    EXPECT_FALSE(randomDelayBox->isChecked());
    randomDelayBox->click();
    form.showFileValues(9, 300, form.opening());
    EXPECT_EQ(laneCountEdit->text(), QStringLiteral("4"));
    EXPECT_TRUE(applied.isEmpty());
}

// A player who has clicked into a field, or selected its text, is at work
// in it: values arriving then would drop the selection, and the next key
// would be added to them ("4" selected, "9" typed, "49" applied as 12).
TEST_F(SettingsDialogTest, FileValuesNeverReplaceAFieldThePlayerIsAtWorkIn)
{
    struct Case
    {
        const char *name;
        bool selectAll;
    };
    for (const Case &c : {Case {"a click in the field", false}, Case {"a click and Ctrl+A", true}}) {
        SCOPED_TRACE(c.name);
        Open();
        QTest::mouseClick(laneCountEdit, Qt::LeftButton);
        if (c.selectAll)
            QTest::keyClick(laneCountEdit, Qt::Key_A, Qt::ControlModifier);
        form.showFileValues(9, 300, form.opening());
        EXPECT_EQ(laneCountEdit->text(), QStringLiteral("4"));
        // Focus in the count field protects the delay field as well.
        EXPECT_EQ(delayEdit->text(), QStringLiteral("200"));
        if (c.selectAll) {
            QTest::keyClicks(laneCountEdit, QStringLiteral("9"));
            EXPECT_EQ(laneCountEdit->text(), QStringLiteral("9"));
        }
        QTest::mouseClick(cancelButton, Qt::LeftButton);
    }
    EXPECT_TRUE(applied.isEmpty());
}

// Tab into a field selects its text: the field is the player's from then
// on, so late values leave it alone and the next key replaces the selection
// ("4" selected, "7" typed is 7, not "97" or "47" clamped to 12).
TEST_F(SettingsDialogTest, FileValuesNeverReplaceAFieldEnteredWithTab)
{
    Open();
    // The tab count starts here: three Tabs lead from OK past Cancel and Apply to the count field.
    ASSERT_EQ(form.focusWidget(), okButton);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(form.focusWidget(), laneCountEdit);
    ASSERT_EQ(laneCountEdit->selectedText(), QStringLiteral("4"));
    form.showFileValues(9, 300, form.opening());
    EXPECT_EQ(laneCountEdit->text(), QStringLiteral("4"));
    EXPECT_EQ(delayEdit->text(), QStringLiteral("200"));
    QTest::keyClicks(laneCountEdit, QStringLiteral("7"));
    QTest::mouseClick(applyButton, Qt::LeftButton);
    EXPECT_EQ(applied, Applied({{7, 200}}));
}

// Applied values are the player's: values read later do not replace them.
TEST_F(SettingsDialogTest, FileValuesNeverReplaceAppliedValues)
{
    Open();
    // Nothing was edited; pressing Apply is enough to make the shown values final for this
    // opening, even against file values that carry its current number.
    QTest::mouseClick(applyButton, Qt::LeftButton);
    form.showFileValues(9, 300, form.opening());
    EXPECT_EQ(laneCountEdit->text(), QStringLiteral("4"));
    EXPECT_EQ(delayEdit->text(), QStringLiteral("200"));
    QTest::mouseClick(okButton, Qt::LeftButton);
    EXPECT_EQ(applied, Applied({{4, 200}, {4, 200}}));
}

TEST_F(SettingsDialogTest, EveryOpeningRefillsTheFieldsFromTheValues)
{
    baseInterval = 0;
    Open();
    EXPECT_EQ(laneCountEdit->text(), QStringLiteral("4"));
    EXPECT_EQ(delayEdit->text(), QStringLiteral("0"));
    EXPECT_TRUE(randomDelayBox->isChecked());

    // Clearing the box with the 0 still in the field sets 10 ms.
    randomDelayBox->setChecked(false);
    QTest::mouseClick(applyButton, Qt::LeftButton);
    EXPECT_EQ(baseInterval, 10);

    laneCountEdit->setText(QStringLiteral("typed"));
    QTest::mouseClick(cancelButton, Qt::LeftButton);
    // Stands for a change between openings; the next one must show this 7 and the 10 applied
    // above, not the cancelled text.
    laneCount = 7;
    Open();
    EXPECT_EQ(laneCountEdit->text(), QStringLiteral("7"));
    EXPECT_EQ(delayEdit->text(), QStringLiteral("10"));
    EXPECT_FALSE(randomDelayBox->isChecked());
}

// By default Qt hands Return on a button without autoDefault to the dialog's default button, here
// OK, which would close the window. Return on Apply must leave it open, and Return on Cancel must
// close it without a second application.
TEST_F(SettingsDialogTest, EnterOnAFocusedButtonPressesThatButton)
{
    Open();
    Fill(QStringLiteral("6"), QStringLiteral("60"), false);
    applyButton->setFocus();
    QTest::keyClick(applyButton, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(laneCount, 6);

    cancelButton->setFocus();
    QTest::keyClick(cancelButton, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(applied, Applied({{6, 60}}));
}

TEST_F(SettingsDialogTest, LayoutTextsAndTabOrderAreThoseOfTheWindow)
{
    Open();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Параметры игры (настройки игры)"));
    EXPECT_EQ(form.size(), QSize(319, 115));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());

    // Texts are compared for labels and buttons, the check box being a button too, so the empty
    // strings of the two edits take no part.
    const struct
    {
        QWidget *control;
        QRect geometry;
        QString text;
    } controls[] = {
        {laneCountLabel, QRect(8, 8, 125, 13), QStringLiteral("Количество полос (3-12):")},
        {delayLabel, QRect(8, 32, 265, 13), QStringLiteral("Начальное значение задержки (интревала) (10-500):")},
        {laneCountEdit, QRect(280, 8, 33, 21), QString()},
        {delayEdit, QRect(280, 32, 33, 21), QString()},
        {randomDelayBox, QRect(64, 56, 185, 17), QStringLiteral("Задержка в случайном порядке")},
        {okButton, QRect(32, 80, 75, 25), QStringLiteral("OK")},
        {cancelButton, QRect(120, 80, 75, 25), QStringLiteral("Отмена")},
        {applyButton, QRect(208, 80, 75, 25), QStringLiteral("Применить")},
    };
    for (const auto &c : controls) {
        EXPECT_EQ(c.control->geometry(), c.geometry) << c.text.toStdString();
        if (auto *label = qobject_cast<QLabel *>(c.control)) {
            EXPECT_EQ(label->text(), c.text);
        }
        if (qobject_cast<QLabel *>(c.control) || qobject_cast<QCheckBox *>(c.control)) {
            EXPECT_LE(c.control->sizeHint().width(), c.geometry.width()) << "cut off: " << c.text.toStdString();
        }
        if (auto *button = qobject_cast<QAbstractButton *>(c.control)) {
            EXPECT_EQ(button->text(), c.text);
        }
    }

    EXPECT_TRUE(okButton->isDefault());
    EXPECT_FALSE(cancelButton->autoDefault());
    EXPECT_FALSE(applyButton->autoDefault());

    const QWidgetList order = {okButton, cancelButton, applyButton, laneCountEdit, delayEdit, randomDelayBox};
    okButton->setFocus();
    // Each pass checks the focused control and then sends one Tab. The sixth Tab leaves the check
    // box, so the focus must have wrapped round to OK.
    for (qsizetype i = 1; i <= order.size(); ++i) {
        EXPECT_EQ(form.focusWidget(), order.at(i - 1));
        QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(form.focusWidget(), okButton);
}

TEST_F(SettingsDialogTest, OkEndsAModalShowing)
{
    // form.open() returns at once, so the field is filled and OK clicked later, from the driver's
    // timer inside Wait(). Wait() gives true when no modal window is left, which shows that OK
    // ended the showing.
    ModalDriver driver;
    driver.WhenModalAppears([this](QWidget *window) {
        EXPECT_EQ(window, &form);
        laneCountEdit->setText(QStringLiteral("12"));
        QTest::mouseClick(okButton, Qt::LeftButton);
    });
    form.open();
    EXPECT_TRUE(driver.Wait());
    EXPECT_EQ(laneCount, 12);
}

}  // namespace
