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
            if (MaskEdit::IsControlChar(input.at(i))) {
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

bool MatchesAny(QKeyEvent *event, const auto &keys)
{
    for (QKeySequence::StandardKey key : keys)
        if (event->matches(key))
            return true;
    return false;
}

// Never leaves half of a surrogate pair at the end.
QString LeftWhole(const QString &text, qsizetype count)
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
    connect(this, &QLineEdit::cursorPositionChanged, this, &MaskEdit::KeepCursorInText);
    connect(this, &QLineEdit::selectionChanged, this, &MaskEdit::KeepCursorInText);
    connect(this, &QLineEdit::textEdited, this, &MaskEdit::TakeOverForeignEdit);
}

bool MaskEdit::IsControlChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QString MaskEdit::WithoutControlChars(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if (!IsControlChar(c))
            kept.append(c);
    return kept;
}

void MaskEdit::SetEditMask(const QString &mask)
{
    const QString before = HasMask() ? Cased(typed_) : text();

    mask_ = mask;
    positions_.clear();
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
            positions_.append(rule);
        }
    }

    // A drop would land in the shown text, blanks and all.
    setAcceptDrops(!HasMask());
    setMaxLength(HasMask() ? PositionCount() : 32767);
    typed_.clear();
    SetText(before);
}

void MaskEdit::SetPasswordChar(QChar passwordChar)
{
    passwordChar_ = passwordChar;
    setEchoMode(passwordChar.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

QString MaskEdit::Text() const
{
    if (!HasMask())
        return text();
    QString reported = Cased(typed_);
    reported.replace(kBlank, u' ');
    return reported.leftJustified(PositionCount(), u' ');
}

void MaskEdit::SetText(const QString &text)
{
    if (!HasMask()) {
        setText(WithoutControlChars(text));
        return;
    }
    typed_ = LeftWhole(WithoutControlChars(text), PositionCount());
    Show(static_cast<int>(typed_.size()));
}

QString MaskEdit::Cased(const QString &raw) const
{
    QString cased = raw;
    for (qsizetype i = 0; i < cased.size() && i < positions_.size(); ++i) {
        if (positions_.at(i) == CaseRule::Upper)
            cased[i] = cased.at(i).toUpper();
        else if (positions_.at(i) == CaseRule::Lower)
            cased[i] = cased.at(i).toLower();
    }
    return cased;
}

void MaskEdit::Show(int cursor)
{
    const QScopedValueRollback guard(showing_, true);
    setText(Cased(typed_) + QString(PositionCount() - typed_.size(), kBlank));
    setCursorPosition(cursor);
}

void MaskEdit::KeepCursorInText()
{
    if (!HasMask() || showing_)
        return;
    const int limit = static_cast<int>(typed_.size());
    const int cursor = cursorPosition();
    const QScopedValueRollback guard(showing_, true);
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

void MaskEdit::Insert(const QString &text)
{
    const QString taken = WithoutControlChars(text);
    if (taken.isEmpty())
        return;
    const int limit = static_cast<int>(typed_.size());
    int from = qMin(cursorPosition(), limit);
    int to = from;
    if (hasSelectedText()) {
        from = qMin(selectionStart(), limit);
        to = qMin(selectionEnd(), limit);
    }
    QString next = typed_;
    next.remove(from, to - from);
    const QString fitting = LeftWhole(taken, PositionCount() - next.size());
    if (fitting.isEmpty() && from == to)
        return;
    next.insert(from, fitting);
    typed_ = next;
    Show(from + static_cast<int>(fitting.size()));
}

void MaskEdit::RemoveSelectionOrChar(bool forward)
{
    const int limit = static_cast<int>(typed_.size());
    int from = qMin(cursorPosition(), limit);
    int to = from;
    if (hasSelectedText()) {
        from = qMin(selectionStart(), limit);
        to = qMin(selectionEnd(), limit);
    } else if (forward && to < limit) {
        to += typed_.at(to).isHighSurrogate() && to + 1 < limit ? 2 : 1;
    } else if (!forward && from > 0) {
        from -= typed_.at(from - 1).isLowSurrogate() && from > 1 ? 2 : 1;
    }
    if (from == to)
        return;
    typed_.remove(from, to - from);
    Show(from);
}

void MaskEdit::CutSelection()
{
    if (!hasSelectedText() || echoMode() != QLineEdit::Normal)
        return;
    QGuiApplication::clipboard()->setText(selectedText());
    RemoveSelectionOrChar(true);
}

void MaskEdit::Paste(bool fromSelection)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    Insert(clipboard->text(fromSelection ? QClipboard::Selection : QClipboard::Clipboard));
}

// A change that came through the line edit's own editing (some path this
// class does not catch) is read back from the shown text, so the model and
// the field never disagree.
void MaskEdit::TakeOverForeignEdit()
{
    if (!HasMask() || showing_)
        return;
    QString shown = WithoutControlChars(text());
    while (shown.endsWith(kBlank))
        shown.chop(1);
    typed_ = LeftWhole(shown, PositionCount());
    Show(qMin(cursorPosition(), static_cast<int>(typed_.size())));
}

void MaskEdit::keyPressEvent(QKeyEvent *event)
{
    if (!HasMask() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->matches(QKeySequence::Paste)) {
        Paste(false);
    } else if (event->matches(QKeySequence::Cut)) {
        CutSelection();
    } else if (event->matches(QKeySequence::Delete)) {
        RemoveSelectionOrChar(true);
    } else if (MatchesAny(event, kRefusedKeys)) {
        // not offered
    } else if (event->key() == Qt::Key_Backspace) {
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            RemoveSelectionOrChar(false);
    } else if (MatchesAny(event, kMovingKeys)) {
        QLineEdit::keyPressEvent(event);
    } else {
        // Ctrl alone makes a shortcut; Ctrl with Alt is AltGr on many layouts.
        const Qt::KeyboardModifiers mods = event->modifiers();
        const bool shortcut = (mods & Qt::MetaModifier) || ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier));
        const QString typed = WithoutControlChars(event->text());
        if (!shortcut && !typed.isEmpty())
            Insert(typed);
        else
            event->ignore();  // Enter, Esc and the like belong to the window
    }
}

void MaskEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!HasMask() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    Insert(event->commitString());
    event->accept();
}

void MaskEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (!HasMask()) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    const bool copyable = selected && echoMode() == QLineEdit::Normal;

    QMenu menu(this);
    QAction *cut = menu.addAction(QStringLiteral("Вырезать"), this, &MaskEdit::CutSelection);
    cut->setEnabled(editable && copyable);
    QAction *copyAction = menu.addAction(QStringLiteral("Копировать"), this, &QLineEdit::copy);
    copyAction->setEnabled(copyable);
    QAction *paste = menu.addAction(QStringLiteral("Вставить"), this, [this] { Paste(false); });
    paste->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
    QAction *remove = menu.addAction(QStringLiteral("Удалить"), this, [this] { RemoveSelectionOrChar(true); });
    remove->setEnabled(editable && selected);
    menu.addSeparator();
    QAction *all = menu.addAction(QStringLiteral("Выделить все"), this, &QLineEdit::selectAll);
    all->setEnabled(!typed_.isEmpty());
    menu.exec(event->globalPos());
}

void MaskEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the X11 selection straight into the line edit.
    if (HasMask() && event->button() == Qt::MiddleButton) {
        if (!isReadOnly() && QGuiApplication::clipboard()->supportsSelection())
            Paste(true);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
