/*
 * Shows a picture, runs the game window modally from a timer handler, then fades the picture out
 * and signals the end. Timer1 drives both phases: its first timeout opens the game, and later ones
 * each take one opacity step. Timer2 blinks the notice during the fade. The game window has to be
 * handed over before that first timeout.
 */
#include "app/ClosingWindow.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(400, 300);

    // Created before the label, so the notice is stacked above the picture.
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 400, 300);
    Image1->setPixmap(ClosingPicture());

    Label1 = new QLabel(QStringLiteral("Программа закрывается..."), this);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(32);
    Label1->setFont(font);
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(palette);
    Label1->move(8, 160);
    Label1->adjustSize();
    Label1->setVisible(false);

    Timer1 = new Timer(this, 1000, false);
    Timer2 = new Timer(this, 500, false);
    connect(Timer1, &Timer::OnTimer, this, &TForm1::Timer1Timer);
    connect(Timer2, &Timer::OnTimer, this, &TForm1::Timer2Timer);
    FormCreate();
}

void TForm1::FormCreate()
{
    Timer1->SetInterval(3000);
    gameShown_ = false;
}

void TForm1::ShowCentred()
{
    // On a 1920 x 1080 available area at the origin this gives (959, 539) - (199, 149), so the top
    // left corner lands at (760, 390).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

void TForm1::Timer1Timer()
{
    if (!gameShown_ && gameWindow_ && !gameWindow_->isVisible()) {
        // exec() runs its own event loop; a live Timer1 would re-enter this handler, skip this
        // block because the game is visible, and fade during play.
        Timer1->SetEnabled(false);
        setVisible(false);
        gameWindow_->exec();  // the whole game is played in here
        setVisible(true);
        Timer1->SetEnabled(true);
        Timer1->SetInterval(5);
        Timer2->SetEnabled(true);
        gameShown_ = true;
    }
    // From 255 this takes 255 steps, the first in the very call that ran the game, the rest 5 ms
    // apart, so about 1.3 seconds.
    SetAlphaBlendValue(static_cast<quint8>(alphaBlendValue_ - 1));
    if (alphaBlendValue_ == 0) {
        // Another step after zero would wrap round to 255 and start the fade again.
        Timer1->SetEnabled(false);
        Timer2->SetEnabled(false);
        emit Finished();
    }
}

void TForm1::Timer2Timer()
{
    Label1->setVisible(!Label1->isVisible());
}

void TForm1::SetAlphaBlendValue(quint8 value)
{
    alphaBlendValue_ = value;
    // Without a compositor this shows nothing, but the steps and the end still happen.
    setWindowOpacity(value / 255.0);
}

QPixmap ClosingPicture()
{
    QPixmap picture(400, 300);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(24, 32, 88));
    sky.setColorAt(1, QColor(70, 130, 200));
    painter.fillRect(picture.rect(), sky);

    // A column of lanes, the lower ones already green and one lit in blue.
    const QColor lime(0, 255, 0), blue(0, 0, 255), white(255, 255, 255);
    for (int i = 0; i < 6; ++i) {
        // Lanes narrow by 24 pixels each and stay centred: the first is 300 wide at x 50, the last
        // 180 wide at x 110, ending above the title strip at y 250.
        const int width = 300 - 24 * i;
        const QRect lane((400 - width) / 2, 40 + 36 * i, width, 24);
        const QColor fill = i >= 4 ? lime : (i == 3 ? blue : white);
        painter.setPen(i >= 4 ? lime : blue);
        painter.setBrush(fill);
        painter.drawRoundedRect(lane, 4, 4);
    }

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(44);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(255, 220, 0));
    painter.drawText(QRect(0, 250, 400, 50), Qt::AlignCenter, QStringLiteral("Мигунок"));
    return picture;
}
