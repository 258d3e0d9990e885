// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A dialog built afresh for every prompt: one row per prompt (a label and an
// edit under it) and "OK" / "Отмена" centred below. It opens modal to the
// window it stands over and answers through a signal when it closes.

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

signals:
    // The dialog has closed: one trimmed line per row when confirmed, none
    // when cancelled or closed.
    void answered(const QStringList &answers);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void confirm();

    QList<MaskEdit *> m_edits;
    bool m_confirmed = false;
};

// Opens a dialog over `parent` (modal to it; to nothing when there is
// none) and returns at once: the dialog's answered() gives the lines, and it
// deletes itself afterwards. A call while one is open opens nothing and
// returns null.
InputDialog *askForTexts(const QString &dialogCaption, const QStringList &prompts, const QStringList &texts,
                         const QStringList &masks, const QList<QChar> &passwordChars, QWidget *parent = nullptr);

InputDialog *askText(const QString &caption, const QString &prompt, const QString &text, const QString &mask,
                     QChar passwordChar, QWidget *parent = nullptr);

// The name prompt. Its answer's first line is the player's name, empty
// when nothing was typed or the prompt was cancelled.
InputDialog *askPlayerName(QWidget *parent = nullptr);
