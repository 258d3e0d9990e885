// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/SettingsDialog.h"

#include "platform/DialogKeys.h"
#include "platform/MessageBox.h"
#include "platform/ScreenCenter.h"
#include "settings/ParsedNumber.h"
#include "settings/SettingsRange.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

SettingsDialog::SettingsDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Параметры игры (настройки игры)"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(319, 115);
    setAccessibleDescription(QStringLiteral("Количество полос и задержка мигания для следующей игры"));

    m_laneCountLabel = new QLabel(QStringLiteral("Количество полос (3-12):"), this);
    m_laneCountLabel->setObjectName(QStringLiteral("laneCountLabel"));
    m_laneCountLabel->setGeometry(8, 8, 125, 13);
    m_delayLabel = new QLabel(QStringLiteral("Начальное значение задержки (интревала) (10-500):"), this);
    m_delayLabel->setObjectName(QStringLiteral("delayLabel"));
    m_delayLabel->setGeometry(8, 32, 265, 13);

    // Created in tab order: the buttons first, then the fields and the box.
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setGeometry(32, 80, 75, 25);
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setGeometry(120, 80, 75, 25);
    m_cancelButton->setAutoDefault(false);
    m_applyButton = new QPushButton(QStringLiteral("Применить"), this);
    m_applyButton->setObjectName(QStringLiteral("applyButton"));
    m_applyButton->setGeometry(208, 80, 75, 25);
    m_applyButton->setAutoDefault(false);
    m_okButton->setAccessibleDescription(QStringLiteral("Применить и закрыть"));
    m_cancelButton->setAccessibleDescription(QStringLiteral("Закрыть окно; уже применённые параметры остаются"));
    m_applyButton->setAccessibleDescription(QStringLiteral("Записать параметры, не закрывая окна"));

    m_laneCountEdit = new QLineEdit(this);
    m_laneCountEdit->setObjectName(QStringLiteral("laneCountEdit"));
    m_laneCountEdit->setGeometry(280, 8, 33, 21);
    m_laneCountEdit->setAccessibleName(QStringLiteral("Количество полос"));
    m_laneCountEdit->setAccessibleDescription(QStringLiteral("От 3 до 12"));
    m_delayEdit = new QLineEdit(this);
    m_delayEdit->setObjectName(QStringLiteral("delayEdit"));
    m_delayEdit->setGeometry(280, 32, 33, 21);
    m_delayEdit->setAccessibleName(QStringLiteral("Начальная задержка, мс"));
    m_delayEdit->setAccessibleDescription(
        QStringLiteral("От 10 до 500 миллисекунд; не действует, когда задержка случайная"));
    m_randomDelayBox = new QCheckBox(QStringLiteral("Задержка в случайном порядке"), this);
    m_randomDelayBox->setObjectName(QStringLiteral("randomDelayBox"));
    m_randomDelayBox->setGeometry(64, 56, 185, 17);
    m_randomDelayBox->setAccessibleDescription(QStringLiteral("Новая случайная задержка на каждом шаге"));

    fitFont();

    setTabOrder(m_okButton, m_cancelButton);
    setTabOrder(m_cancelButton, m_applyButton);
    setTabOrder(m_applyButton, m_laneCountEdit);
    setTabOrder(m_laneCountEdit, m_delayEdit);
    setTabOrder(m_delayEdit, m_randomDelayBox);
    m_okButton->setFocus();

    connect(m_okButton, &QPushButton::clicked, this, &SettingsDialog::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &SettingsDialog::close);
    connect(m_applyButton, &QPushButton::clicked, this, &SettingsDialog::apply);
    // A field is the player's from the moment it has the focus, not only
    // once its text changed: a player who has just tabbed into a field (its
    // text selected) or clicked in it must not see it replaced, or the next
    // key would be added to the new text instead of replacing it.
    for (QWidget *field : {static_cast<QWidget *>(m_laneCountEdit), static_cast<QWidget *>(m_delayEdit),
                           static_cast<QWidget *>(m_randomDelayBox)})
        field->installEventFilter(this);
    // Changes that come without a key or a click (an assistive tool, say).
    const auto touched = [this] { m_touched = true; };
    connect(m_laneCountEdit, &QLineEdit::textEdited, this, touched);
    connect(m_delayEdit, &QLineEdit::textEdited, this, touched);
    connect(m_randomDelayBox, &QCheckBox::clicked, this, touched);

    centreWhenShown(this);
}

void SettingsDialog::setValues(qint32 laneCount, qint32 baseInterval)
{
    m_laneCount = laneCount;
    m_baseInterval = baseInterval;
}

// The window's pixel layout was made for a narrow 11-pixel face. A wider
// system face would cut the texts off, so the first size and width from 11
// pixels down with which every text fits whole in its place is taken.
void SettingsDialog::fitFont()
{
    const auto fits = [this] {
        return m_laneCountLabel->sizeHint().width() <= m_laneCountLabel->width()
            && m_delayLabel->sizeHint().width() <= m_delayLabel->width()
            && m_randomDelayBox->sizeHint().width() <= m_randomDelayBox->width();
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

void SettingsDialog::showFileValues(qint32 laneCount, qint32 baseInterval, quint64 opening)
{
    if (!isVisible() || opening != m_opening || m_touched || fieldHasFocus())
        return;
    m_laneCount = laneCount;
    m_baseInterval = baseInterval;
    showValues();
}

void SettingsDialog::showValues()
{
    m_laneCountEdit->setText(QString::number(m_laneCount));
    m_delayEdit->setText(QString::number(m_baseInterval));
    m_randomDelayBox->setChecked(m_baseInterval == 0);
}

bool SettingsDialog::fieldHasFocus() const
{
    return m_laneCountEdit->hasFocus() || m_delayEdit->hasFocus() || m_randomDelayBox->hasFocus();
}

bool SettingsDialog::apply()
{
    // What the fields show has been applied: it is the player's now.
    m_touched = true;
    // Both fields are read before anything changes, so a number that does
    // not fit leaves the values, the file and the log as they were.
    const ParsedNumber count = parseNumber(m_laneCountEdit->text());
    const ParsedNumber interval = parseNumber(m_delayEdit->text());
    for (const ParsedNumber &parsed : {count, interval}) {
        if (!parsed.isOk()) {
            showErrorBox(parsed.errorString(), this);
            return false;
        }
    }

    qint32 lanes = lowBits32(count.value());
    if (lanes < kMinLanes)
        lanes = kMinLanes;
    if (lanes > kMaxLanes)
        lanes = kMaxLanes;
    qint32 delay = lowBits32(interval.value());
    if (delay < kMinInterval)
        delay = kMinInterval;
    if (delay > kMaxInterval)
        delay = kMaxInterval;
    if (m_randomDelayBox->isChecked())
        delay = 0;

    m_laneCount = lanes;
    m_baseInterval = delay;
    emit settingsApplied(lanes, delay);
    return true;
}

void SettingsDialog::confirm()
{
    if (apply())
        close();
}

void SettingsDialog::showEvent(QShowEvent *event)
{
    // A window brought back from the task bar is not opened anew.
    if (!event->spontaneous()) {
        ++m_opening;
        m_touched = false;
        showValues();
    }
    QDialog::showEvent(event);
}

bool SettingsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress
        || event->type() == QEvent::FocusIn)
        m_touched = true;
    return QDialog::eventFilter(watched, event);
}

void SettingsDialog::keyPressEvent(QKeyEvent *event)
{
    if (!handleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}
