// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The settings dialog: the lane count, the starting delay and the random-delay
// box. It only says what the player applied; saving and logging belong to
// the window that owns the files.

#include "game/GameTypes.h"

#include <QDialog>
#include <QtGlobal>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget *parent = nullptr);

    // The values the fields show whenever the dialog is opened.
    void setValues(qint32 laneCount, qint32 baseInterval);
    // Which opening of the dialog this is: a number that changes each time
    // it is opened.
    quint64 opening() const { return m_opening; }
    // The values read from the settings file for `opening`: shown in place
    // of the opening values, unless the dialog has been closed or opened
    // again since, or in this opening a field has had the focus, a key or a
    // click, or the player has applied (what the player typed, selected or
    // applied is never overwritten, and a read made before the player
    // applied other values never comes back in a later opening).
    void showFileValues(qint32 laneCount, qint32 baseInterval, quint64 opening);

signals:
    // The player applied these values (Apply or OK), clamped to their ranges.
    void settingsApplied(qint32 laneCount, qint32 baseInterval);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitFont();
    void showValues();
    bool fieldHasFocus() const;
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

    qint32 m_laneCount = kDefaultLaneCount;
    qint32 m_baseInterval = kDefaultBaseInterval;
    // Since the dialog opened, a field has had the focus, a key or a click,
    // or the player has applied.
    bool m_touched = false;
    quint64 m_opening = 0;
};
