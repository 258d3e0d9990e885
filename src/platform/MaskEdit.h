#pragma once
// A one-line edit with a fixed number of positions, for the mask
// ">c<ccccccccccccccccc" (and the empty mask, which is a plain edit).
// Not QLineEdit::setInputMask: no Qt mask character takes any character, a blank too, and may stay empty.
//
// The mask language understood: ">" makes the following positions capitals,
// "<" small letters, "<>" or "!" lets them keep their case; every other mask
// character is one position that takes any character and may stay empty.
//
// Editing model with a mask: the edit keeps the characters typed so far, at
// most one per position, and shows them followed by "_" for every position
// not yet filled. The cursor and the selection stay within the typed
// characters (a click into the blank tail lands after the last one). Typing
// and pasting insert at the cursor, replacing the selection, as far as free
// positions remain; the rest of a longer paste is dropped. Backspace and
// Delete close the gap they leave. The case rule belongs to the
// position, so a character that moves to another position takes that
// position's case. Undo and redo are not offered.
//
// In both modes control characters (below U+0020, U+007F, U+0085, U+2028,
// U+2029) are dropped from whatever is typed, pasted or set, so a text from
// this edit never breaks a line: a pasted "ab<LF>cd" arrives as "abcd".

#include <QLineEdit>
#include <QList>

class MaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MaskEdit(QWidget *parent = nullptr);

    void setEditMask(const QString &mask);
    QString editMask() const { return m_mask; }
    bool hasMask() const { return !m_positions.isEmpty(); }
    int positionCount() const { return static_cast<int>(m_positions.size()); }

    // NUL means the text is shown as typed; any other character hides it.
    void setPasswordChar(QChar passwordChar);
    QChar passwordChar() const { return m_passwordChar; }

    // What the edit reports: with a mask, the typed characters padded with
    // blanks to every position, an underscore reading back as a blank.
    QString enteredText() const;
    void setEnteredText(const QString &text);

    static bool isControlChar(QChar c);
    static QString withoutControlChars(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class CaseRule { Keep, Upper, Lower };

    QString cased(const QString &raw) const;
    void showTyped(int cursor);
    void keepCursorInText();
    void insertText(const QString &text);
    void removeSelectionOrChar(bool forward);
    void cutSelection();
    void pasteText(bool fromSelection);
    void takeOverForeignEdit();

    QString m_mask;
    QList<CaseRule> m_positions;
    QString m_typed;
    QChar m_passwordChar;
    bool m_showing = false;
};
