// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The window the program starts and ends with: a picture, and at the end the
// same picture fading out step by step while a notice blinks. When it is
// shown and for how long is the application controller's business
// (AppController).

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class Timer;

// How the window fades: through the window system's opacity of the whole
// window, or by painting its picture ever fainter into a see-through window
// where the window system has no window opacity (Wayland).
enum class FadeMethod {
    WindowOpacity,
    PaintedOpacity,
};

// The method that shows on the platform the application runs on.
FadeMethod fadeMethodForPlatform();

class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);
    explicit SplashWindow(FadeMethod fadeMethod, QWidget *parent = nullptr);

    // Shows the window in the middle of the primary screen.
    void showCentred();

    // Shows the picture opaque again and starts the fade: one step every
    // 5 ms, and the notice blinking every 500 ms, first shown after 500 ms.
    void startFade();
    // One fade step.
    void fadeStep();
    // Back to the opaque picture with the notice still blinking: the
    // program is still closing after the fade.
    void holdAfterFade();
    // One run of the notice's timer: shows or hides the closing notice.
    void blinkNotice();

    // 255 is opaque, 0 is gone.
    quint8 opacityLevel() const { return m_opacityLevel; }
    // Set just before pictureShown is sent.
    bool isPictureShown() const { return m_painted; }
    FadeMethod fadeMethod() const { return m_fadeMethod; }

    // How long the fade takes: 255 steps of 5 ms.
    static constexpr int kFadeStepMs = 5;
    static constexpr int kFadeMs = 255 * kFadeStepMs;

signals:
    // The window has been painted for the first time: the picture is up.
    void pictureShown();
    // The last fade step has been taken.
    void faded();
    // The player closed the window (the window manager's close): the
    // controller decides what that ends; the window itself stays.
    void closeRequested();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setOpacityLevel(quint8 level);
    void drawPicture();
    void fitClosingNotice();

    // Between the closing notice and the picture's sides.
    static constexpr int kNoticeMargin = 8;

    FadeMethod m_fadeMethod;
    QWidget *m_content;
    QGraphicsOpacityEffect *m_paintedOpacity = nullptr;
    QLabel *m_picture;
    QLabel *m_closingNotice;
    Timer *m_fadeTimer;
    Timer *m_noticeBlinkTimer;
    quint8 m_opacityLevel = 255;
    bool m_painted = false;
};

// The 400 x 300 picture, drawn by the program itself at the given device
// pixel ratio (400 x 300 logical pixels).
QPixmap splashPicture(qreal devicePixelRatio = 1.0);
