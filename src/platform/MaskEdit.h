// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A one-line edit over a MaskedText, which holds the mask, the case rules
// and the typed characters; this widget turns keys, the context menu, the
// clipboard and the mouse into the model's edits and shows its text.
// Not QLineEdit::setInputMask: no Qt mask character takes any character, a blank too, and may stay empty.
//
// With a mask the cursor and the selection stay within the typed characters
// (a click into the blank tail lands after the last one). Undo, redo and
// dropping text in are not offered. Without a mask the line edit does its own
// editing, and only the model's character filter applies. A screen reader
// is given the typed characters, never the blanks of the free positions.

#include "platform/MaskedText.h"

#include <QLineEdit>

class MaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MaskEdit(QWidget *parent = nullptr);

    void setEditMask(const QString &mask);
    QString editMask() const { return m_model.mask(); }
    bool hasMask() const { return m_model.hasMask(); }
    int positionCount() const { return m_model.positionCount(); }

    // NUL means the text is shown as typed; any other character hides it.
    void setPasswordChar(QChar passwordChar);
    QChar passwordChar() const { return m_passwordChar; }

    // What the edit reports: with a mask, the typed characters padded with
    // blanks to every position, an underscore reading back as a blank.
    QString enteredText() const;
    void setEnteredText(const QString &text);
    // The typed characters as shown, without the blanks of the free
    // positions: what a screen reader reads.
    QString typedText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showModel(int cursor);
    void keepCursorInText();
    void insertText(const QString &text);
    void applyEdit(const QString &before, int cursor);
    void removeSelectionOrChar(bool forward);
    void cutSelection();
    void pasteText(bool fromSelection);
    void takeOverForeignEdit();

    MaskedText m_model;
    QChar m_passwordChar;
    bool m_showing = false;
};
