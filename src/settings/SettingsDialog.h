#pragma once
// The settings dialog: the lane count, the starting delay and the random-delay box.

#include "files/PendingWrites.h"

#include <QDialog>
#include <QtGlobal>

class HistoryLog;
struct SettingsFile;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    SettingsDialog(SettingsFile &settings, HistoryLog &history, QWidget *parent = nullptr);

    // The values the fields show whenever the dialog is opened.
    void setValues(qint32 laneCount, qint32 baseInterval);
    // The queue the saves and history lines wait in when another copy holds
    // the folder; the dialog's own one otherwise. Whoever owns a queue tells
    // the player about what it gives up.
    void setPendingWrites(PendingWrites *writes) { m_writes = writes; }

signals:
    // The values were applied: saved to the settings file and logged.
    void settingsApplied(qint32 laneCount, qint32 baseInterval);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitFont();
    void showValues();
    // OK: applies and closes, unless applying failed.
    void confirm();
    // When a field holds digits beyond 64 bits, the error is shown and
    // nothing changes: no value, no file, no history line.
    bool apply();

    QLabel *m_laneCountLabel;
    QLabel *m_delayLabel;
    QLineEdit *m_laneCountEdit;
    QLineEdit *m_delayEdit;
    QCheckBox *m_randomDelayBox;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
    QPushButton *m_applyButton;

    SettingsFile &m_settings;
    HistoryLog &m_history;
    PendingWrites m_ownWrites;
    PendingWrites *m_writes = &m_ownWrites;
    qint32 m_laneCount = 4;
    qint32 m_baseInterval = 200;
};
