#pragma once
// The help window: the rules beside a small picture, and a button that closes it.

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TForm4 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);

    void Button1Click();

    QLabel *Image1;
    QPlainTextEdit *Memo1;
    QPushButton *Button1;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
};

// The help text, with the title filled in: sixteen lines joined by line feeds.
QString HelpText(const QString &title);

// The 80 x 80 picture beside the text, drawn by the program itself.
QPixmap HelpPicture();
