// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A modal dialog built afresh for every prompt: one row per prompt (a label
// and an edit under it) and "OK" / "Отмена" centred below.

#include "files/LineList.h"

#include <QChar>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class MaskEdit;

class InputDialog : public QDialog
{
    Q_OBJECT
public:
    // As many rows as the longest of prompts, texts and masks, and at least
    // one. A parent window keeps the dialog above it (it stays a window of
    // its own) and gets the keyboard back when it closes.
    InputDialog(const QString &caption, const QStringList &prompts, const QStringList &texts, const QStringList &masks,
                const QList<QChar> &passwordChars, QWidget *parent = nullptr);

    // True once OK was pressed with some row filled.
    bool isConfirmed() const { return m_confirmed; }
    // One line per row, trimmed of spaces.
    QStringList answers() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void confirm();

    QList<MaskEdit *> m_edits;
    bool m_confirmed = false;
};

// Fills results with one trimmed line per row when confirmed, or leaves it
// empty. A call while a dialog is open does nothing. The dialog stands over
// parent when one is given.
void askForTexts(const QString &dialogCaption, const QStringList &prompts, const QStringList &texts,
                 const QStringList &masks, const QList<QChar> &passwordChars, LineList &results,
                 QWidget *parent = nullptr);

QString askText(const QString &caption, const QString &prompt, const QString &text, const QString &mask,
                QChar passwordChar, QWidget *parent = nullptr);

// The player's name, or empty when nothing was typed or the prompt was cancelled.
QString askPlayerName(QWidget *parent = nullptr);
