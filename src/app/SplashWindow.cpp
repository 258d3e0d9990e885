// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/SplashWindow.h"

#include "platform/MessageBox.h"
#include "platform/SplashScreenType.h"
#include "platform/Timer.h"
#include "platform/WaylandHints.h"

#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

FadeMethod fadeMethodForPlatform()
{
    // X11 has window opacity (shown when a compositor runs); Wayland and the
    // others say they do not support it and ignore it.
    return QGuiApplication::platformName() == QLatin1String("xcb") ? FadeMethod::WindowOpacity
                                                                   : FadeMethod::PaintedOpacity;
}

SplashWindow::SplashWindow(QWidget *parent) : SplashWindow(fadeMethodForPlatform(), parent) { }

SplashWindow::SplashWindow(FadeMethod fadeMethod, QWidget *parent) : QWidget(parent), m_fadeMethod(fadeMethod)
{
    // It shows no caption, but what names it to the desktop is the game's title.
    setWindowTitle(applicationTitle());
    setAccessibleName(applicationTitle());
    setAccessibleDescription(QStringLiteral("Заставка игры"));
    setFixedSize(400, 300);

    // Everything the window shows, in one widget that the painted fade can
    // draw ever fainter.
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setGeometry(0, 0, 400, 300);
    if (m_fadeMethod == FadeMethod::PaintedOpacity) {
        // Must be set before the window is created: the window gets an alpha channel.
        setAttribute(Qt::WA_TranslucentBackground);
        m_paintedOpacity = new QGraphicsOpacityEffect(m_content);
        m_paintedOpacity->setOpacity(1.0);
        m_content->setGraphicsEffect(m_paintedOpacity);
    }
    // Typed as a splash screen, so that no task bar or window switcher lists
    // it; after the alpha channel is asked for, as this may make the window.
    typeAsSplashScreen(this);
    // Wayland has no such type: the compositor is told where it can be.
    keepOutOfTheWay(this);

    m_picture = new QLabel(m_content);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setGeometry(0, 0, 400, 300);
    m_picture->setAccessibleName(QStringLiteral("Картинка заставки"));
    drawPicture();
    m_picture->installEventFilter(this);

    m_closingNotice = new QLabel(QStringLiteral("Программа закрывается..."), m_content);
    m_closingNotice->setObjectName(QStringLiteral("closingNotice"));
    QPalette palette = m_closingNotice->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    m_closingNotice->setPalette(palette);
    m_closingNotice->move(kNoticeMargin, 160);
    fitClosingNotice();
    m_closingNotice->setVisible(false);

    m_fadeTimer = new Timer(this, kFadeStepMs, false);
    m_fadeTimer->setObjectName(QStringLiteral("fadeTimer"));
    m_noticeBlinkTimer = new Timer(this, 500, false);
    m_noticeBlinkTimer->setObjectName(QStringLiteral("noticeBlinkTimer"));
    connect(m_fadeTimer, &Timer::timeout, this, &SplashWindow::fadeStep);
    connect(m_noticeBlinkTimer, &Timer::timeout, this, &SplashWindow::blinkNotice);
}

// The notice's 32 pixels were chosen for a narrow face; in DejaVu Sans,
// which the package brings, it is wider than the picture and would be cut.
// So the first size from 32 pixels down at which it fits whole between the
// margins is taken, as the settings dialog fits its labels.
void SplashWindow::fitClosingNotice()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    const int room = width() - 2 * kNoticeMargin;
    for (int pixels = 32; pixels >= 12; --pixels) {
        font.setPixelSize(pixels);
        m_closingNotice->setFont(font);
        if (m_closingNotice->sizeHint().width() <= room)
            break;
    }
    m_closingNotice->adjustSize();
}

void SplashWindow::showCentred()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

void SplashWindow::startFade()
{
    setOpacityLevel(255);
    m_closingNotice->setVisible(false);
    setVisible(true);
    m_fadeTimer->setEnabled(true);
    m_noticeBlinkTimer->setEnabled(true);
    // The first step right away, as the game window closes.
    fadeStep();
}

void SplashWindow::fadeStep()
{
    if (m_opacityLevel == 0)
        return;
    setOpacityLevel(static_cast<quint8>(m_opacityLevel - 1));
    if (m_opacityLevel == 0) {
        m_fadeTimer->setEnabled(false);
        m_noticeBlinkTimer->setEnabled(false);
        emit faded();
    }
}

void SplashWindow::holdAfterFade()
{
    m_fadeTimer->setEnabled(false);
    setOpacityLevel(255);
    m_noticeBlinkTimer->setEnabled(true);
}

void SplashWindow::blinkNotice()
{
    m_closingNotice->setVisible(!m_closingNotice->isVisible());
}

void SplashWindow::setOpacityLevel(quint8 level)
{
    m_opacityLevel = level;
    if (m_fadeMethod == FadeMethod::PaintedOpacity) {
        m_paintedOpacity->setOpacity(level / 255.0);
        return;
    }
    // Without a compositor this shows nothing, but the steps and the end still happen.
    setWindowOpacity(level / 255.0);
}

void SplashWindow::drawPicture()
{
    m_picture->setPixmap(splashPicture(devicePixelRatioF()));
}

bool SplashWindow::event(QEvent *event)
{
    // On a screen of another density the picture is drawn again for it.
    if (event->type() == QEvent::ScreenChangeInternal)
        drawPicture();
    return QWidget::event(event);
}

void SplashWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    emit closeRequested();
}

bool SplashWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture && event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        // After this paint has gone to the screen.
        QMetaObject::invokeMethod(this, &SplashWindow::pictureShown, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

QPixmap splashPicture(qreal devicePixelRatio)
{
    QPixmap picture((QSizeF(400, 300) * devicePixelRatio).toSize());
    picture.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(24, 32, 88));
    sky.setColorAt(1, QColor(70, 130, 200));
    painter.fillRect(QRect(0, 0, 400, 300), sky);

    // A column of lanes, the lower ones already green and one lit in blue.
    const QColor lime(0, 255, 0), blue(0, 0, 255), white(255, 255, 255);
    constexpr int kLanes = 6, kLaneTop = 40, kLaneStep = 36, kLaneHeight = 24;
    for (int i = 0; i < kLanes; ++i) {
        const int width = 300 - 24 * i;
        const QRect lane((400 - width) / 2, kLaneTop + kLaneStep * i, width, kLaneHeight);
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
    // In the middle of the band between the lowest lane and the bottom
    // edge, which the line (its descenders with it) fits into with a few
    // pixels to spare.
    const int lanesBottom = kLaneTop + kLaneStep * (kLanes - 1) + kLaneHeight;
    painter.drawText(QRect(0, lanesBottom, 400, 300 - lanesBottom), Qt::AlignCenter, QStringLiteral("Мигунок"));
    return picture;
}
