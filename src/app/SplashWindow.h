#pragma once
// The window the program starts and ends with: a picture for about three
// seconds, then the game window; when that closes, the picture again, fading
// out step by step while a notice blinks, and then the end of the program.

#include <QWidget>

class QDialog;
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

    void setGameWindow(QDialog *gameWindow) { m_gameWindow = gameWindow; }

    // Starts the picture's timer: the game window comes up when it first runs out.
    void start();
    // Shows the window in the middle of the primary screen.
    void showCentred();

    // One run of the picture's timer: the first plays the whole game in the
    // game window, every one fades the picture by one step.
    void advance();
    // One run of the notice's timer: shows or hides the closing notice.
    void blinkNotice();

    // 255 is opaque, 0 is gone.
    quint8 opacityLevel() const { return m_opacityLevel; }
    bool hasShownGame() const { return m_gameShown; }
    FadeMethod fadeMethod() const { return m_fadeMethod; }

signals:
    // The last fade step has been taken; the program should end now.
    void finished();

protected:
    bool event(QEvent *event) override;

private:
    void setOpacityLevel(quint8 level);
    void drawPicture();

    FadeMethod m_fadeMethod;
    QWidget *m_content;
    QGraphicsOpacityEffect *m_paintedOpacity = nullptr;
    QLabel *m_picture;
    QLabel *m_closingNotice;
    Timer *m_pictureTimer;
    Timer *m_noticeBlinkTimer;
    QDialog *m_gameWindow = nullptr;
    quint8 m_opacityLevel = 255;
    bool m_gameShown = false;
};

// The 400 x 300 picture, drawn by the program itself at the given device
// pixel ratio (400 x 300 logical pixels).
QPixmap splashPicture(qreal devicePixelRatio = 1.0);
