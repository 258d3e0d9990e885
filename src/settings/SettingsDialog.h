#pragma once
// The settings dialog: the lane count, the starting delay and the random-delay box.

#include <QDialog>
#include <QtGlobal>

class HistoryLog;
struct SettingsFile;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm3 : public QDialog
{
    Q_OBJECT
public:
    // laneCount and baseInterval are the game's own values, set by Apply.
    TForm3(qint32 &laneCount, qint32 &baseInterval, SettingsFile &settings, HistoryLog &history,
           QWidget *parent = nullptr);

    void FormShow();
    void Button1Click();  // OK
    void Button2Click();  // Отмена
    // Применить. When a field holds digits beyond 64 bits, the error is shown
    // and nothing changes: no value, no file, no history line.
    void Button3Click();

    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QCheckBox *CheckBox1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FitFont();
    bool Apply();

    qint32 &laneCount_;
    qint32 &baseInterval_;
    SettingsFile &settings_;
    HistoryLog &history_;
};
