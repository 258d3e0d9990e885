#include "settings/SettingsDialog.h"

#include "files/HistoryLog.h"
#include "files/TextHelpers.h"
#include "platform/DialogKeys.h"
#include "platform/MessageBox.h"
#include "platform/ScreenCenter.h"
#include "settings/SettingsFile.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

constexpr qint32 kMinLanes = 3;
constexpr qint32 kMaxLanes = 12;
constexpr qint32 kMinInterval = 10;
constexpr qint32 kMaxInterval = 500;

}  // namespace

TForm3::TForm3(qint32 &laneCount, qint32 &baseInterval, SettingsFile &settings, HistoryLog &history, QWidget *parent)
    : QDialog(parent), laneCount_(laneCount), baseInterval_(baseInterval), settings_(settings), history_(history)
{
    setWindowTitle(QStringLiteral("Параметры игры (настройки игры)"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(319, 115);

    Label1 = new QLabel(QStringLiteral("Количество полос (3-12):"), this);
    Label1->setGeometry(8, 8, 125, 13);
    Label2 = new QLabel(QStringLiteral("Начальное значение задержки (интревала) (10-500):"), this);
    Label2->setGeometry(8, 32, 265, 13);

    // Created in tab order: the buttons first, then the fields and the box.
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(32, 80, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setGeometry(120, 80, 75, 25);
    Button2->setAutoDefault(false);
    Button3 = new QPushButton(QStringLiteral("Применить"), this);
    Button3->setGeometry(208, 80, 75, 25);
    Button3->setAutoDefault(false);

    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(280, 8, 33, 21);
    Edit2 = new QLineEdit(this);
    Edit2->setGeometry(280, 32, 33, 21);
    CheckBox1 = new QCheckBox(QStringLiteral("Задержка в случайном порядке"), this);
    CheckBox1->setGeometry(64, 56, 185, 17);

    FitFont();

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, CheckBox1);
    Button1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);

    MoveToScreenCenter(this);
}

// The window's pixel layout was made for a narrow 11-pixel face. A wider
// system face would cut the texts off, so the first size and width from 11
// pixels down with which every text fits whole in its place is taken.
void TForm3::FitFont()
{
    const auto fits = [this] {
        return Label1->sizeHint().width() <= Label1->width() && Label2->sizeHint().width() <= Label2->width()
            && CheckBox1->sizeHint().width() <= CheckBox1->width();
    };
    QFont face = font();
    for (int pixels = 11; pixels >= 8; --pixels) {
        for (int stretch : {int(QFont::Unstretched), int(QFont::SemiCondensed), int(QFont::Condensed)}) {
            face.setPixelSize(pixels);
            face.setStretch(stretch);
            setFont(face);
            if (fits())
                return;
        }
    }
}

void TForm3::FormShow()
{
    Edit1->setText(QString::number(laneCount_));
    Edit2->setText(QString::number(baseInterval_));
    CheckBox1->setChecked(baseInterval_ == 0);
}

bool TForm3::Apply()
{
    // Both fields are read before anything changes, so a number that does
    // not fit leaves the values, the file and the log as they were.
    qint64 count = 0;
    qint64 interval = 0;
    try {
        count = ParseNumber(Edit1->text());
        interval = ParseNumber(Edit2->text());
    } catch (const ConversionError &error) {
        ShowMessageBox(QString(), error.Message());
        return false;
    }

    qint32 lanes = LowBits32(count);
    if (lanes < kMinLanes)
        lanes = kMinLanes;
    if (lanes > kMaxLanes)
        lanes = kMaxLanes;
    qint32 delay = LowBits32(interval);
    if (delay < kMinInterval)
        delay = kMinInterval;
    if (delay > kMaxInterval)
        delay = kMaxInterval;
    if (CheckBox1->isChecked())
        delay = 0;

    laneCount_ = lanes;
    baseInterval_ = delay;
    StoreSettings(settings_, laneCount_, baseInterval_);
    history_.LogSettings(laneCount_, baseInterval_);
    return true;
}

void TForm3::Button3Click()
{
    Apply();
}

void TForm3::Button1Click()
{
    if (Apply())
        Button2Click();
}

void TForm3::Button2Click()
{
    close();
}

void TForm3::showEvent(QShowEvent *event)
{
    // A window brought back from the task bar is not opened anew.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TForm3::keyPressEvent(QKeyEvent *event)
{
    if (!HandleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}
