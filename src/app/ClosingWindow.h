#pragma once
// The window the program starts and ends with: a picture for about three
// seconds, then the game window; when that closes, the picture again, fading
// out step by step while a notice blinks, and then the end of the program.

#include "platform/Timer.h"

#include <QWidget>

class QDialog;
class QLabel;

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    void SetGameWindow(QDialog *gameWindow) { gameWindow_ = gameWindow; }

    // Shows the window in the middle of the primary screen.
    void ShowCentred();

    void Timer1Timer();
    void Timer2Timer();

    quint8 AlphaBlendValue() const { return alphaBlendValue_; }
    bool GameShown() const { return gameShown_; }

    QLabel *Image1;
    QLabel *Label1;
    Timer *Timer1;
    Timer *Timer2;

signals:
    // The last fade step has been taken; the program should end now.
    void Finished();

private:
    void FormCreate();
    void SetAlphaBlendValue(quint8 value);

    QDialog *gameWindow_ = nullptr;
    quint8 alphaBlendValue_ = 255;
    bool gameShown_ = false;
};

// The 400 x 300 picture, drawn by the program itself.
QPixmap ClosingPicture();
