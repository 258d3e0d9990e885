#include "platform/ScreenCenter.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void moveToScreenCenter(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
}
