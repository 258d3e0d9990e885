// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The help window: the rules beside a small picture, and a button that closes it.

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class HelpWindow : public QDialog
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void drawPicture();

    QLabel *m_picture;
    QPlainTextEdit *m_rulesText;
    QPushButton *m_closeButton;
};

// The help text, with the title filled in: sixteen lines joined by line feeds.
QString helpText(const QString &title);

// The 80 x 80 picture beside the text, drawn by the program itself at the
// given device pixel ratio (80 x 80 logical pixels).
QPixmap helpPicture(qreal devicePixelRatio = 1.0);
