// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/HelpWindow.h"

#include "platform/DialogKeys.h"
#include "platform/MessageBox.h"
#include "platform/Outline.h"
#include "platform/ScreenCenter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// All measures are logical pixels and nothing here uses a layout. The rules take the right 404 of
// the 500 pixels, which leaves a column of 96 on the left for the picture and the button, so a
// wider picture needs a narrower text.
constexpr int kClientWidth = 500;
constexpr int kClientHeight = 399;
constexpr int kRulesWidth = 404;
constexpr int kPictureSize = 80;

// The fixed texts of the "Авторские права" block.
const QString kAuthor = QStringLiteral("(C) Мастерская «Светлячок», 2012");
const QString kMail1 = QStringLiteral("migunok@example.org");
const QString kMail2 = QStringLiteral("svetlyachok@example.org");
const QString kSite = QStringLiteral("https://www.example.org/migunok");

}  // namespace

// The key names and the ranges for lanes and delay are plain words in this text, so a change to
// those limits in the game has to be repeated here by hand.
QString helpText(const QString &title)
{
    // Each entry is one paragraph, however long, and an empty entry makes a blank line between
    // blocks. The line with two placeholders fills both in one arg() call, so a percent sign
    // inside the first value is not taken for a placeholder.
    const QStringList lines = {
        QStringLiteral("Игра \"%1\"").arg(title),
        QString(),
        QStringLiteral("Цель игры:"),
        QStringLiteral("Успеть щёлкнуть мышью, пока мигающая полоса горит синим, и так окрасить в "
                       "зелёный цвет все полосы игрового поля, от нижней до самой верхней."),
        QString(),
        QStringLiteral("Правила игры:"),
        QStringLiteral("Новая игра начинается клавишей F2 (пункт меню «Новая игра»). Игровое поле "
                       "разделено на горизонтальные полосы; первой начинает мигать синим самая нижняя "
                       "из них. Нажмите любую кнопку мыши в любом месте поля или клавишу «Пробел», "
                       "пока мигающая полоса горит синим, — полоса станет зелёной, а мигание "
                       "перейдёт на полосу выше и "
                       "немного ускорится. Если нажать, когда полоса погасла, она станет красной, и "
                       "игра проиграна. Когда зелёными станут все полосы, Вы победили. Клавиша F5 "
                       "открывает параметры игры: в них задаются количество полос (от 3 до 12) и "
                       "начальная задержка мигания (от 10 до 500 миллисекунд), а можно выбрать и "
                       "задержку в случайном порядке. Новые параметры действуют со следующей игры. "
                       "Клавиша F1 открывает эту справку."),
        QString(),
        QStringLiteral("Авторские права:"),
        kAuthor,
        QStringLiteral("E-mail: %1, %2").arg(kMail1, kMail2),
        QStringLiteral("Сайт: %1").arg(kSite),
        QString(),
        QStringLiteral("Свойства этой программы:"),
        QStringLiteral("Дата создания: 05.03.2012"),
        QStringLiteral("Дата последнего изменения: 19.03.2012"),
    };
    return lines.join(u'\n');
}

// The pixmap holds physical pixels while the drawing below counts in logical ones: at a ratio of
// 1.5 it is 120 x 120 pixels, still painted as 80 x 80.
QPixmap helpPicture(qreal devicePixelRatio)
{
    // A small playing field: green lanes already taken, the blue one blinking
    // above them and the dark ones still waiting.
    QPixmap picture((QSizeF(kPictureSize, kPictureSize) * devicePixelRatio).toSize());
    // Must come before the painter is opened, which takes its scale from the pixmap. Otherwise the
    // field would fill only a corner at higher ratios.
    picture.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined contents, so it is filled before anything is drawn.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // Listed from the top lane down. The waiting lanes are white like the background, so only the
    // black outline makes them visible.
    const QColor fills[] = {Qt::white, Qt::white, QColor(0, 0, 255), QColor(0, 255, 0), QColor(0, 255, 0)};
    constexpr int kLaneHeight = 14;
    constexpr int kGap = 2;
    int top = 4;
    for (const QColor &fill : fills) {
        const QRect lane(6, top, kPictureSize - 12, kLaneHeight);
        painter.fillRect(lane, fill);
        drawOutline(painter, lane, Qt::black);
        top += kLaneHeight + kGap;
    }
    // Drawn last, so that the frame lies over the lanes at the picture's edge.
    drawOutline(painter, QRect(0, 0, kPictureSize, kPictureSize), QColor(0, 128, 0));
    return picture;
}

HelpWindow::HelpWindow(QWidget *parent) : QDialog(parent)
{
    // CustomizeWindowHint drops the default title bar buttons, so only the hints named here apply
    // and there is no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    setAccessibleDescription(QStringLiteral("Цель и правила игры"));
    // Sized in pixels, like the fixed geometry around it, so that the texts keep their proportion
    // to it. The child widgets inherit this font, and the rules below start from it.
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    setFont(windowFont);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setAccessibleName(QStringLiteral("Картинка: игровое поле"));
    drawPicture();
    m_picture->setGeometry(8, 8, kPictureSize, kPictureSize);

    m_rulesText = new QPlainTextEdit(this);
    m_rulesText->setObjectName(QStringLiteral("rulesText"));
    m_rulesText->setAccessibleName(QStringLiteral("Правила игры"));
    m_rulesText->setAccessibleDescription(QStringLiteral("Цель и правила игры, авторские права"));
    m_rulesText->setGeometry(kClientWidth - kRulesWidth, 0, kRulesWidth, kClientHeight);
    QFont rulesFont = font();
    rulesFont.setPixelSize(16);
    rulesFont.setBold(true);
    m_rulesText->setFont(rulesFont);
    // Has to precede the interaction flags: Qt resets those inside setReadOnly, and keyboard
    // selection would be lost the other way round.
    m_rulesText->setReadOnly(true);
    // Read-only, yet the reader may still select with the keyboard and copy.
    m_rulesText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // With the bar always present the wrapping width stays constant, and as lines wrap at the
    // widget's width no sideways scrolling is needed.
    m_rulesText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_rulesText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rulesText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lets Tab move on from the text to the button.
    m_rulesText->setTabChangesFocus(true);

    m_closeButton = new QPushButton(QStringLiteral("Понятно!"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setGeometry(8, 368, 81, 25);
    m_closeButton->setToolTip(QStringLiteral("То же самое, что и кнопка \"OK\""));
    // In milliseconds, almost 17 minutes, so the tip does not vanish while it is being read.
    m_closeButton->setToolTipDuration(1000000);
    // A push button in a QDialog is an automatic default unless told otherwise, and Enter would
    // then press it.
    m_closeButton->setAutoDefault(false);
    m_closeButton->setDefault(false);
    // Closing a visible QDialog rejects it, so finished is sent just as it is for the title bar's
    // close button.
    connect(m_closeButton, &QPushButton::clicked, this, &HelpWindow::close);

    setTabOrder(m_rulesText, m_closeButton);
    // The text has the focus from the start, so the scrolling keys work at once.
    m_rulesText->setFocus();

    setWindowTitle(QStringLiteral("Справка по программе \"%1\"").arg(applicationTitle()));
    m_rulesText->setPlainText(helpText(applicationTitle()));
    centreWhenShown(this);
}

// Takes the density of the screen the window is on now. The label keeps its 80 logical pixels, so
// only the sharpness changes.
void HelpWindow::drawPicture()
{
    m_picture->setPixmap(helpPicture(devicePixelRatioF()));
}

bool HelpWindow::event(QEvent *event)
{
    // On a screen of another density the picture is drawn again for it.
    if (event->type() == QEvent::ScreenChangeInternal)
        drawPicture();
    // Passed on in every case, as the base classes do their own work on a screen change.
    return QDialog::event(event);
}

// A key arrives here only when the focused child has not taken it. What the shared dialog keys do
// not handle goes to QDialog.
void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    if (!handleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}
