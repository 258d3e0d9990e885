#include "platform/MaskEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QValidator>

namespace {

constexpr QChar kBlank = u'_';

// Without a mask the line edit does its own editing; this keeps line breaks
// and other control characters out of whatever reaches it.
class NoControlChars : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (MaskEdit::isControlChar(input.at(i))) {
                input.remove(i, 1);
                if (i < pos)
                    --pos;
            }
        }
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

// Never leaves half of a surrogate pair at the end.
QString leftWhole(const QString &text, qsizetype count)
{
    if (count >= text.size())
        return text;
    if (count > 0 && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

}  // namespace

MaskEdit::MaskEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new NoControlChars(this));
    connect(this, &QLineEdit::cursorPositionChanged, this, &MaskEdit::keepCursorInText);
    connect(this, &QLineEdit::selectionChanged, this, &MaskEdit::keepCursorInText);
    connect(this, &QLineEdit::textEdited, this, &MaskEdit::takeOverForeignEdit);
}

bool MaskEdit::isControlChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QString MaskEdit::withoutControlChars(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if (!isControlChar(c))
            kept.append(c);
    return kept;
}

void MaskEdit::setEditMask(const QString &mask)
{
    const QString before = hasMask() ? cased(m_typed) : text();

    m_mask = mask;
    m_positions.clear();
    CaseRule rule = CaseRule::Keep;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == u'<' && i + 1 < mask.size() && mask.at(i + 1) == u'>') {
            rule = CaseRule::Keep;
            ++i;
        } else if (c == u'<') {
            rule = CaseRule::Lower;
        } else if (c == u'>') {
            rule = CaseRule::Upper;
        } else if (c == u'!') {
            rule = CaseRule::Keep;
        } else {
            m_positions.append(rule);
        }
    }

    // A drop would land in the shown text, blanks and all.
    setAcceptDrops(!hasMask());
    setMaxLength(hasMask() ? positionCount() : 32767);
    m_typed.clear();
    setEnteredText(before);
}

void MaskEdit::setPasswordChar(QChar passwordChar)
{
    m_passwordChar = passwordChar;
    setEchoMode(passwordChar.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

QString MaskEdit::enteredText() const
{
    if (!hasMask())
        return text();
    QString reported = cased(m_typed);
    reported.replace(kBlank, u' ');
    return reported.leftJustified(positionCount(), u' ');
}

void MaskEdit::setEnteredText(const QString &text)
{
    if (!hasMask()) {
        setText(withoutControlChars(text));
        return;
    }
    m_typed = leftWhole(withoutControlChars(text), positionCount());
    showTyped(static_cast<int>(m_typed.size()));
}

QString MaskEdit::cased(const QString &raw) const
{
    QString cased = raw;
    for (qsizetype i = 0; i < cased.size() && i < m_positions.size(); ++i) {
        if (m_positions.at(i) == CaseRule::Upper)
            cased[i] = cased.at(i).toUpper();
        else if (m_positions.at(i) == CaseRule::Lower)
            cased[i] = cased.at(i).toLower();
    }
    return cased;
}

void MaskEdit::showTyped(int cursor)
{
    const QScopedValueRollback guard(m_showing, true);
    setText(cased(m_typed) + QString(positionCount() - m_typed.size(), kBlank));
    setCursorPosition(cursor);
}

void MaskEdit::keepCursorInText()
{
    if (!hasMask() || m_showing)
        return;
    const int limit = static_cast<int>(m_typed.size());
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

void MaskEdit::insertText(const QString &text)
{
    const QString taken = withoutControlChars(text);
    if (taken.isEmpty())
        return;
    const int limit = static_cast<int>(m_typed.size());
    int from = qMin(cursorPosition(), limit);
    int to = from;
    if (hasSelectedText()) {
        from = qMin(selectionStart(), limit);
        to = qMin(selectionEnd(), limit);
    }
    QString next = m_typed;
    next.remove(from, to - from);
    const QString fitting = leftWhole(taken, positionCount() - next.size());
    if (fitting.isEmpty() && from == to)
        return;
    next.insert(from, fitting);
    m_typed = next;
    showTyped(from + static_cast<int>(fitting.size()));
}

void MaskEdit::removeSelectionOrChar(bool forward)
{
    const int limit = static_cast<int>(m_typed.size());
    int from = qMin(cursorPosition(), limit);
    int to = from;
    if (hasSelectedText()) {
        from = qMin(selectionStart(), limit);
        to = qMin(selectionEnd(), limit);
    } else if (forward && to < limit) {
        to += m_typed.at(to).isHighSurrogate() && to + 1 < limit ? 2 : 1;
    } else if (!forward && from > 0) {
        from -= m_typed.at(from - 1).isLowSurrogate() && from > 1 ? 2 : 1;
    }
    if (from == to)
        return;
    m_typed.remove(from, to - from);
    showTyped(from);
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
    QString shown = withoutControlChars(text());
    while (shown.endsWith(kBlank))
        shown.chop(1);
    m_typed = leftWhole(shown, positionCount());
    showTyped(qMin(cursorPosition(), static_cast<int>(m_typed.size())));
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
        const QString typed = withoutControlChars(event->text());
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

    QMenu menu(this);
    QAction *cut = menu.addAction(QStringLiteral("Вырезать"), this, &MaskEdit::cutSelection);
    cut->setEnabled(editable && copyable);
    QAction *copyAction = menu.addAction(QStringLiteral("Копировать"), this, &QLineEdit::copy);
    copyAction->setEnabled(copyable);
    QAction *paste = menu.addAction(QStringLiteral("Вставить"), this, [this] { pasteText(false); });
    paste->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
    QAction *remove = menu.addAction(QStringLiteral("Удалить"), this, [this] { removeSelectionOrChar(true); });
    remove->setEnabled(editable && selected);
    menu.addSeparator();
    QAction *all = menu.addAction(QStringLiteral("Выделить все"), this, &QLineEdit::selectAll);
    all->setEnabled(!m_typed.isEmpty());
    menu.exec(event->globalPos());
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
