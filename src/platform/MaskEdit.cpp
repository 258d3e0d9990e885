// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/MaskEdit.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QValidator>

#include <algorithm>

namespace {

// Without a mask the line edit does its own editing; this keeps line breaks,
// other control characters and halves of surrogate pairs out of whatever
// reaches it.
class AllowedCharsOnly : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        input = MaskedText::allowedChars(input, &pos);
        return Acceptable;
    }
};

// Keys that only move the cursor, select or copy: the line edit handles
// them, and the cursor is then kept inside the typed characters.
constexpr QKeySequence::StandardKey kMovingKeys[] = {
    QKeySequence::MoveToNextChar,
    QKeySequence::MoveToPreviousChar,
    QKeySequence::MoveToNextWord,
    QKeySequence::MoveToPreviousWord,
    QKeySequence::MoveToStartOfLine,
    QKeySequence::MoveToEndOfLine,
    QKeySequence::MoveToStartOfBlock,
    QKeySequence::MoveToEndOfBlock,
    QKeySequence::MoveToStartOfDocument,
    QKeySequence::MoveToEndOfDocument,
    QKeySequence::SelectNextChar,
    QKeySequence::SelectPreviousChar,
    QKeySequence::SelectNextWord,
    QKeySequence::SelectPreviousWord,
    QKeySequence::SelectStartOfLine,
    QKeySequence::SelectEndOfLine,
    QKeySequence::SelectStartOfBlock,
    QKeySequence::SelectEndOfBlock,
    QKeySequence::SelectStartOfDocument,
    QKeySequence::SelectEndOfDocument,
    QKeySequence::SelectAll,
    QKeySequence::Deselect,
    QKeySequence::Copy,
};

// Editing keys this edit does not offer with a mask; they are swallowed so
// that the line edit cannot change the shown text behind the model's back.
constexpr QKeySequence::StandardKey kRefusedKeys[] = {
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteEndOfLine,
    QKeySequence::DeleteCompleteLine,
};

bool matchesAny(QKeyEvent *event, const auto &keys)
{
    for (QKeySequence::StandardKey key : keys)
        if (event->matches(key))
            return true;
    return false;
}

// What a screen reader finds in the edit: Qt's own line edit interface
// would read the shown text, blanks and all ("Ab c______________"), so the
// value and the text interface here give the typed characters only; a
// hidden text gives a star per character, as Qt's does.
class AccessibleMaskEdit : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AccessibleMaskEdit(MaskEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return value();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !edit()->isReadOnly();
        state.readOnly = edit()->isReadOnly();
        state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !edit()->hasSelectedText())
            return;
        *startOffset = within(edit()->selectionStart());
        *endOffset = within(edit()->selectionEnd());
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            edit()->setSelection(within(startOffset), within(endOffset) - within(startOffset));
    }
    int cursorPosition() const override { return within(edit()->cursorPosition()); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(within(position)); }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset || edit()->echoMode() != QLineEdit::Normal)
            return QString();
        return edit()->typedText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(edit()->typedText().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    MaskEdit *edit() const { return static_cast<MaskEdit *>(widget()); }
    int within(int offset) const { return std::clamp(offset, 0, characterCount()); }
    QString value() const
    {
        const QString typed = edit()->typedText();
        switch (edit()->echoMode()) {
        case QLineEdit::Normal: return typed;
        case QLineEdit::NoEcho: return QString();
        default: return QString(typed.size(), u'*');
        }
    }
};

QAccessibleInterface *accessibleMaskEdit(const QString &className, QObject *object)
{
    if (className == QLatin1String("MaskEdit") && object && object->isWidgetType())
        return new AccessibleMaskEdit(static_cast<MaskEdit *>(object));
    return nullptr;
}

}  // namespace

MaskEdit::MaskEdit(QWidget *parent) : QLineEdit(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleMaskEdit);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setValidator(new AllowedCharsOnly(this));
    connect(this, &QLineEdit::cursorPositionChanged, this, &MaskEdit::keepCursorInText);
    connect(this, &QLineEdit::selectionChanged, this, &MaskEdit::keepCursorInText);
    connect(this, &QLineEdit::textEdited, this, &MaskEdit::takeOverForeignEdit);
}

void MaskEdit::setEditMask(const QString &mask)
{
    if (!hasMask())
        m_model.setText(text());
    m_model.setMask(mask);

    // A drop would land in the shown text, blanks and all.
    setAcceptDrops(!hasMask());
    // A position may hold a surrogate pair, two of the line edit's units.
    setMaxLength(hasMask() ? 2 * positionCount() : 32767);
    showModel(m_model.typedLength());
}

void MaskEdit::setPasswordChar(QChar passwordChar)
{
    m_passwordChar = passwordChar;
    setEchoMode(passwordChar.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

QString MaskEdit::enteredText() const
{
    return hasMask() ? m_model.reported() : text();
}

QString MaskEdit::typedText() const
{
    return hasMask() ? text().left(m_model.typedLength()) : text();
}

void MaskEdit::setEnteredText(const QString &text)
{
    m_model.setText(text);
    showModel(m_model.typedLength());
}

void MaskEdit::showModel(int cursor)
{
    const QScopedValueRollback guard(m_showing, true);
    setText(m_model.shown());
    setCursorPosition(cursor);
}

void MaskEdit::keepCursorInText()
{
    if (!hasMask() || m_showing)
        return;
    const int limit = m_model.typedLength();
    const int cursor = cursorPosition();
    const QScopedValueRollback guard(m_showing, true);
    if (hasSelectedText()) {
        const int anchor = cursor == selectionStart() ? selectionEnd() : selectionStart();
        const int keptCursor = qMin(cursor, limit);
        const int keptAnchor = qMin(anchor, limit);
        if (keptCursor == cursor && keptAnchor == anchor)
            return;
        if (keptAnchor == keptCursor)
            setCursorPosition(keptCursor);
        else
            setSelection(keptAnchor, keptCursor - keptAnchor);
    } else if (cursor > limit) {
        setCursorPosition(limit);
    }
}

// Shows the model after an edit; an edit that changed nothing leaves the
// cursor and the selection as they were.
void MaskEdit::applyEdit(const QString &before, int cursor)
{
    if (m_model.typed() != before)
        showModel(cursor);
}

void MaskEdit::insertText(const QString &text)
{
    const QString before = m_model.typed();
    if (hasSelectedText())
        applyEdit(before, m_model.insert(selectionStart(), selectionEnd(), text));
    else
        applyEdit(before, m_model.insert(cursorPosition(), cursorPosition(), text));
}

void MaskEdit::removeSelectionOrChar(bool forward)
{
    const QString before = m_model.typed();
    if (hasSelectedText())
        applyEdit(before, m_model.remove(selectionStart(), selectionEnd()));
    else
        applyEdit(before, m_model.removeChar(cursorPosition(), forward));
}

void MaskEdit::cutSelection()
{
    if (!hasSelectedText() || echoMode() != QLineEdit::Normal)
        return;
    QGuiApplication::clipboard()->setText(selectedText());
    removeSelectionOrChar(true);
}

void MaskEdit::pasteText(bool fromSelection)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    insertText(clipboard->text(fromSelection ? QClipboard::Selection : QClipboard::Clipboard));
}

// A change that came through the line edit's own editing (some path this
// class does not catch) is read back from the shown text, so the model and
// the field never disagree.
void MaskEdit::takeOverForeignEdit()
{
    if (!hasMask() || m_showing)
        return;
    QString shown = text();
    while (shown.endsWith(u'_'))
        shown.chop(1);
    m_model.setText(shown);
    showModel(qMin(cursorPosition(), m_model.typedLength()));
}

void MaskEdit::keyPressEvent(QKeyEvent *event)
{
    if (!hasMask() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->matches(QKeySequence::Paste)) {
        pasteText(false);
    } else if (event->matches(QKeySequence::Cut)) {
        cutSelection();
    } else if (event->matches(QKeySequence::Delete)) {
        removeSelectionOrChar(true);
    } else if (matchesAny(event, kRefusedKeys)) {
        // not offered
    } else if (event->key() == Qt::Key_Backspace) {
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            removeSelectionOrChar(false);
    } else if (matchesAny(event, kMovingKeys)) {
        QLineEdit::keyPressEvent(event);
    } else {
        // Ctrl alone makes a shortcut; Ctrl with Alt is AltGr on many layouts.
        const Qt::KeyboardModifiers mods = event->modifiers();
        const bool shortcut = (mods & Qt::MetaModifier) || ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier));
        const QString typed = MaskedText::allowedChars(event->text());
        if (!shortcut && !typed.isEmpty())
            insertText(typed);
        else
            event->ignore();  // Enter, Esc and the like belong to the window
    }
}

void MaskEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!hasMask() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    insertText(event->commitString());
    event->accept();
}

void MaskEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (!hasMask()) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    const bool copyable = selected && echoMode() == QLineEdit::Normal;

    // Shown without a loop of its own; it goes when it closes.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *cut = menu->addAction(QStringLiteral("Вырезать"), this, &MaskEdit::cutSelection);
    cut->setEnabled(editable && copyable);
    QAction *copyAction = menu->addAction(QStringLiteral("Копировать"), this, &QLineEdit::copy);
    copyAction->setEnabled(copyable);
    QAction *paste = menu->addAction(QStringLiteral("Вставить"), this, [this] { pasteText(false); });
    paste->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
    QAction *remove = menu->addAction(QStringLiteral("Удалить"), this, [this] { removeSelectionOrChar(true); });
    remove->setEnabled(editable && selected);
    menu->addSeparator();
    QAction *all = menu->addAction(QStringLiteral("Выделить все"), this, &QLineEdit::selectAll);
    all->setEnabled(!m_model.typed().isEmpty());
    menu->popup(event->globalPos());
}

void MaskEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the X11 selection straight into the line edit.
    if (hasMask() && event->button() == Qt::MiddleButton) {
        if (!isReadOnly() && QGuiApplication::clipboard()->supportsSelection())
            pasteText(true);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
