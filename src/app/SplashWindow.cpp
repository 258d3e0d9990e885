#include "app/SplashWindow.h"

#include "platform/Timer.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

SplashWindow::SplashWindow(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The title no player sees; the end-to-end scripts find the window by it.
    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(400, 300);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setGeometry(0, 0, 400, 300);
    m_picture->setPixmap(splashPicture());

    m_closingNotice = new QLabel(QStringLiteral("Программа закрывается..."), this);
    m_closingNotice->setObjectName(QStringLiteral("closingNotice"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(32);
    m_closingNotice->setFont(font);
    QPalette palette = m_closingNotice->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    m_closingNotice->setPalette(palette);
    m_closingNotice->move(8, 160);
    m_closingNotice->adjustSize();
    m_closingNotice->setVisible(false);

    m_pictureTimer = new Timer(this, 1000, false);
    m_pictureTimer->setObjectName(QStringLiteral("pictureTimer"));
    m_noticeBlinkTimer = new Timer(this, 500, false);
    m_noticeBlinkTimer->setObjectName(QStringLiteral("noticeBlinkTimer"));
    connect(m_pictureTimer, &Timer::timeout, this, &SplashWindow::advance);
    connect(m_noticeBlinkTimer, &Timer::timeout, this, &SplashWindow::blinkNotice);
    m_pictureTimer->setInterval(3000);
}

void SplashWindow::start()
{
    m_pictureTimer->setEnabled(true);
}

void SplashWindow::showCentred()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

void SplashWindow::advance()
{
    if (!m_gameShown && m_gameWindow && !m_gameWindow->isVisible()) {
        m_pictureTimer->setEnabled(false);
        setVisible(false);
        m_gameWindow->exec();  // the whole game is played in here
        setVisible(true);
        m_pictureTimer->setEnabled(true);
        m_pictureTimer->setInterval(5);
        m_noticeBlinkTimer->setEnabled(true);
        m_gameShown = true;
    }
    setOpacityLevel(static_cast<quint8>(m_opacityLevel - 1));
    if (m_opacityLevel == 0) {
        m_pictureTimer->setEnabled(false);
        m_noticeBlinkTimer->setEnabled(false);
        emit finished();
    }
}

void SplashWindow::blinkNotice()
{
    m_closingNotice->setVisible(!m_closingNotice->isVisible());
}

void SplashWindow::setOpacityLevel(quint8 level)
{
    m_opacityLevel = level;
    // Without a compositor this shows nothing, but the steps and the end still happen.
    setWindowOpacity(level / 255.0);
}

QPixmap splashPicture()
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
