#include "settings/SettingsDialog.h"

#include "files/HistoryLog.h"
#include "platform/TextCodec.h"
#include "settings/SettingsFile.h"

#include "DialogDriver.h"
#include "NamedChild.h"
#include "SettingsFileText.h"
#include "TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace dialog_driver;

namespace {

QByteArray Cp1251Lines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += encodeCp1251(line) + "\r\n";
    return bytes;
}

QString SettingsLineText(int count, int interval)
{
    return QStringLiteral("   Параметры: count = %1; interval = %2").arg(count).arg(interval);
}

class SettingsDialogTest : public ::testing::Test
{
protected:
    SettingsDialogTest()
    {
        rebuildSettingsFile(settings, dir.Path(), QStringLiteral("Мигунок"));
        history.ensureHistoryLog(dir.Path());
        QObject::connect(&form, &SettingsDialog::settingsApplied, [this](qint32 lanes, qint32 delay) {
            laneCount = lanes;
            baseInterval = delay;
        });
    }

    void Open()
    {
        form.setValues(laneCount, baseInterval);
        form.show();
        laneCountEdit->setFocus();
    }

    void Fill(const QString &count, const QString &interval, bool random)
    {
        laneCountEdit->setText(count);
        delayEdit->setText(interval);
        randomDelayBox->setChecked(random);
    }

    QByteArray SettingsBytes() const { return TempDir::ReadBytes(settings.path); }
    QByteArray HistoryBytes() const { return TempDir::ReadBytes(history.path()); }

    // Clicks a button that is expected to bring up the error box, and gives
    // back the box's text.
    QString ClickExpectingError(QPushButton *button)
    {
        ModalDeadline deadline;
        QString text;
        WhenModalAppears([&](QWidget *box) {
            text = static_cast<QMessageBox *>(box)->text();
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Мигунок"));
            // The standard error box, not the plain message box.
            EXPECT_EQ(static_cast<QMessageBox *>(box)->icon(), QMessageBox::Critical);
            QTest::mouseClick(static_cast<QMessageBox *>(box)->button(QMessageBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        return text;
    }

    TempDir dir;
    SettingsFile settings;
    HistoryLog history;
    // The game's values: shown when the dialog opens, set when it applies.
    qint32 laneCount = 4;
    qint32 baseInterval = 200;
    SettingsDialog form {settings, history};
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

TEST_F(SettingsDialogTest, ApplyClampsStoresAndLogsTheValuesButKeepsTheFields)
{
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
    QByteArray expectedHistory;
    for (const ApplyCase &c : cases) {
        SCOPED_TRACE((c.count + u'|' + c.interval).toStdString());
        Fill(c.count, c.interval, c.random);
        QTest::mouseClick(applyButton, Qt::LeftButton);

        EXPECT_EQ(laneCount, c.laneCount);
        EXPECT_EQ(baseInterval, c.baseInterval);
        EXPECT_EQ(SettingsBytes(), settingsFileBytes(c.laneCount, c.baseInterval));
        expectedHistory += Cp1251Lines({SettingsLineText(c.laneCount, c.baseInterval)});
        EXPECT_EQ(HistoryBytes(), expectedHistory);
        EXPECT_EQ(laneCountEdit->text(), c.count);
        EXPECT_EQ(delayEdit->text(), c.interval);
        EXPECT_TRUE(form.isVisible());
    }
}

TEST_F(SettingsDialogTest, ApplyingTwiceAddsTwoIdenticalHistoryLines)
{
    Open();
    Fill(QStringLiteral("8"), QStringLiteral("150"), false);
    QTest::mouseClick(applyButton, Qt::LeftButton);
    QTest::mouseClick(applyButton, Qt::LeftButton);
    const QByteArray line = encodeCp1251(QStringLiteral("   Параметры: count = 8; interval = 150")) + "\r\n";
    EXPECT_EQ(HistoryBytes(), line + line);
}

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
    EXPECT_EQ(SettingsBytes(), settingsFileBytes(9, 120));
    EXPECT_EQ(HistoryBytes(), Cp1251Lines({SettingsLineText(9, 120)}));
}

TEST_F(SettingsDialogTest, CloseBoxActsAsCancel)
{
    Open();
    Fill(QStringLiteral("11"), QStringLiteral("111"), false);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(laneCount, 4);
    EXPECT_EQ(baseInterval, 200);
    EXPECT_EQ(HistoryBytes(), QByteArray());
}

TEST_F(SettingsDialogTest, OkAppliesAndCloses)
{
    Open();
    Fill(QStringLiteral("10"), QStringLiteral("90"), false);
    QTest::mouseClick(okButton, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(laneCount, 10);
    EXPECT_EQ(baseInterval, 90);
    EXPECT_EQ(HistoryBytes(), Cp1251Lines({SettingsLineText(10, 90)}));
}

TEST_F(SettingsDialogTest, FailedSaveShowsOneErrorBoxNamingTheFileAndTheValuesStillApply)
{
    // A file with no write bit is never written, whoever runs the game.
    ASSERT_TRUE(QFile::setPermissions(settings.path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray settingsBefore = SettingsBytes();
    const QString expected = QStringLiteral("Не удалось записать файл \"%1\": файл только для чтения.")
                                 .arg(QDir::toNativeSeparators(settings.path));
    int lanes = 5;
    for (QPushButton *button : {applyButton, okButton}) {
        SCOPED_TRACE(button->objectName().toStdString());
        Open();
        Fill(QString::number(lanes), QStringLiteral("100"), false);
        EXPECT_EQ(ClickExpectingError(button), expected);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(form.isVisible(), button == applyButton);
        EXPECT_EQ(laneCount, lanes);
        EXPECT_EQ(baseInterval, 100);
        EXPECT_EQ(SettingsBytes(), settingsBefore);
        ++lanes;
    }
    EXPECT_EQ(HistoryBytes(), Cp1251Lines({SettingsLineText(5, 100), SettingsLineText(6, 100)}));
}

TEST_F(SettingsDialogTest, DigitsBeyondSixtyFourBitsChangeNothingAndKeepTheWindowOpen)
{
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
    const QByteArray settingsBefore = SettingsBytes();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.interval.toStdString());
        for (QPushButton *button : {applyButton, okButton}) {
            Fill(c.count, c.interval, false);
            EXPECT_EQ(ClickExpectingError(button), c.message);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(laneCount, 4);
            EXPECT_EQ(baseInterval, 200);
            EXPECT_EQ(SettingsBytes(), settingsBefore);
            EXPECT_EQ(HistoryBytes(), QByteArray());
        }
    }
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
    laneCount = 7;
    Open();
    EXPECT_EQ(laneCountEdit->text(), QStringLiteral("7"));
    EXPECT_EQ(delayEdit->text(), QStringLiteral("10"));
    EXPECT_FALSE(randomDelayBox->isChecked());
}

TEST_F(SettingsDialogTest, EscLeavesItOpenAndEnterPressesOk)
{
    Open();
    Fill(QStringLiteral("6"), QStringLiteral("60"), false);
    for (QWidget *focus : QWidgetList {laneCountEdit, delayEdit, randomDelayBox, applyButton}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible());
    }
    EXPECT_EQ(HistoryBytes(), QByteArray());

    delayEdit->setFocus();
    QTest::keyClick(delayEdit, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(laneCount, 6);
    EXPECT_EQ(baseInterval, 60);
}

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
    EXPECT_EQ(HistoryBytes(), Cp1251Lines({SettingsLineText(6, 60)}));
}

TEST_F(SettingsDialogTest, LayoutTextsAndTabOrderAreThoseOfTheWindow)
{
    Open();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Параметры игры (настройки игры)"));
    EXPECT_EQ(form.size(), QSize(319, 115));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());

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
    for (qsizetype i = 1; i <= order.size(); ++i) {
        EXPECT_EQ(form.focusWidget(), order.at(i - 1));
        QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(form.focusWidget(), okButton);
}

TEST_F(SettingsDialogTest, OkEndsAModalShowing)
{
    ModalDeadline deadline;
    WhenModalAppears([this](QWidget *window) {
        EXPECT_EQ(window, &form);
        laneCountEdit->setText(QStringLiteral("12"));
        QTest::mouseClick(okButton, Qt::LeftButton);
    });
    form.exec();
    EXPECT_EQ(laneCount, 12);
}

}  // namespace
