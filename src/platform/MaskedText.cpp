// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/MaskedText.h"

#include <limits>
#include <utility>

namespace {

// Only the raw typed characters are stored, and the cased, shown and reported texts are worked out
// from them at each call. Incoming text goes through allowedChars before it is counted or cut,
// which is why the counting helpers can rely on whole surrogate pairs. Edits then widen their
// range to whole characters, change m_typed and return the new cursor as a UTF-16 index into it.
constexpr QChar kBlank = u'_';

bool isPairAt(const QString &text, qsizetype i)
{
    // The lower bound matters: startOfChar and endOfChar pass -1 for an index of 0.
    return i >= 0 && i + 1 < text.size() && text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate();
}

// Characters (code points) in a text that holds no lone surrogates.
int charCount(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); i += isPairAt(text, i) ? 2 : 1)
        ++count;
    return static_cast<int>(count);
}

// The first `count` characters of a text that holds no lone surrogates.
QString firstChars(const QString &text, int count)
{
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken)
        end += isPairAt(text, end) ? 2 : 1;
    return text.left(end);
}

}  // namespace

bool MaskedText::isControlChar(char32_t c)
{
    return c < 0x20 || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029;
}

QString MaskedText::allowedChars(const QString &text, int *cursor)
{
    QString kept;
    kept.reserve(text.size());
    // Positions are compared with the original cursor, because *cursor shrinks during the loop.
    // With tabs at 1 and 3 and the cursor at 4, both count and the cursor ends at 2.
    const int from = cursor ? *cursor : 0;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (isPairAt(text, i)) {
            kept.append(QStringView(text).mid(i, 2));
            i += 2;
            continue;
        }
        if (c.isSurrogate())
            kept.append(QChar::ReplacementCharacter);
        else if (!isControlChar(c.unicode()))
            kept.append(c);
        else if (cursor && i < from)
            --*cursor;
        ++i;
    }
    return kept;
}

void MaskedText::setMask(const QString &mask)
{
    // Must be read before the positions are cleared: the old mask's case becomes the typed text,
    // so "ab" under ">c<c" stays "Ab" once the mask is removed.
    const QString before = hasMask() ? cased() : m_typed;

    m_mask = mask;
    m_positions.clear();
    CaseRule rule = CaseRule::Keep;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        // Tested before a lone "<", or "<>" would end as the rule for capitals.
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
    setText(before);
}

QString MaskedText::cased() const
{
    QString out;
    out.reserve(m_typed.size());
    // Counts characters while i counts UTF-16 units: an emoji moves i by two but uses up one case
    // rule.
    qsizetype position = 0;
    for (qsizetype i = 0; i < m_typed.size(); ++position) {
        const qsizetype units = isPairAt(m_typed, i) ? 2 : 1;
        const QStringView raw = QStringView(m_typed).mid(i, units);
        const char32_t code = units == 2 ? QChar::surrogateToUcs4(raw.at(0), raw.at(1)) : raw.at(0).unicode();
        const CaseRule rule = position < m_positions.size() ? m_positions.at(position) : CaseRule::Keep;
        char32_t changed = code;
        if (rule == CaseRule::Upper)
            changed = QChar::toUpper(code);
        else if (rule == CaseRule::Lower)
            changed = QChar::toLower(code);
        // A case partner of another width would move every index after it.
        const QString replaced = QString::fromUcs4(&changed, 1);
        if (replaced.size() == units)
            out.append(replaced);
        else
            out.append(raw);
        i += units;
    }
    return out;
}

int MaskedText::freePositions() const
{
    // shown() and reported() return before asking when there is no mask, so this maximum never
    // becomes a padding length.
    if (!hasMask())
        return std::numeric_limits<int>::max();
    return positionCount() - charCount(m_typed);
}

QString MaskedText::shown() const
{
    if (!hasMask())
        return m_typed;
    return cased() + QString(freePositions(), kBlank);
}

QString MaskedText::reported() const
{
    if (!hasMask())
        return m_typed;
    QString text = cased();
    text.replace(kBlank, u' ');
    return text + QString(freePositions(), u' ');
}

void MaskedText::setText(const QString &text)
{
    // Filtering comes before cutting, so control characters use up no position: with two
    // positions, "a", a tab and "b" keep "ab".
    const QString allowed = allowedChars(text);
    m_typed = hasMask() ? firstChars(allowed, positionCount()) : allowed;
}

int MaskedText::startOfChar(int index) const
{
    const int clamped = qBound(0, index, typedLength());
    // For a pair at units 0 and 1, index 1 gives 0 here and 2 in endOfChar.
    return isPairAt(m_typed, clamped - 1) ? clamped - 1 : clamped;
}

int MaskedText::endOfChar(int index) const
{
    const int clamped = qBound(0, index, typedLength());
    return isPairAt(m_typed, clamped - 1) ? clamped + 1 : clamped;
}

void MaskedText::wholeChars(int &from, int &to) const
{
    if (from > to)
        std::swap(from, to);
    const bool empty = from == to;
    from = startOfChar(from);
    // Widening an empty range inside a pair would make an insertion there replace the character.
    to = empty ? from : qMax(from, endOfChar(to));
}

int MaskedText::insert(int from, int to, const QString &text)
{
    wholeChars(from, to);
    const QString taken = allowedChars(text);
    // Text with nothing left after filtering leaves the selected range in place.
    if (taken.isEmpty())
        return from;

    QString next = m_typed;
    next.remove(from, to - from);
    // Counted after the range is removed, so a full mask still accepts a replacement: "abc" in
    // three positions with "xy" over [1, 2) becomes "axc", cursor 2.
    const qsizetype free = hasMask() ? positionCount() - charCount(next) : taken.size();
    const QString fitting = firstChars(taken, static_cast<int>(qMax<qsizetype>(0, free)));
    next.insert(from, fitting);
    m_typed = next;
    return from + static_cast<int>(fitting.size());
}

int MaskedText::remove(int from, int to)
{
    wholeChars(from, to);
    m_typed.remove(from, to - from);
    return from;
}

int MaskedText::removeChar(int cursor, bool forward)
{
    const int at = startOfChar(cursor);
    // One unit is enough to name the character, as remove() widens it to a whole pair; at the end
    // the range is empty and nothing goes.
    if (forward)
        return remove(at, at < typedLength() ? at + 1 : at);
    return at > 0 ? remove(at - 1, at) : at;
}
