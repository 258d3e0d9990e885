// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What a masked edit holds, apart from any widget: the mask's positions and
// their case rules, the characters typed so far, and the texts shown and
// reported. Used with the mask ">c<ccccccccccccccccc" (and the empty mask,
// which is a plain edit).
//
// The mask language understood: ">" makes the following positions capitals,
// "<" small letters, "<>" or "!" lets them keep their case; every other mask
// character is one position that takes any character and may stay empty.
//
// One position holds one character, a code point: a character outside the
// Basic Multilingual Plane (an emoji) takes one position, though it is two
// UTF-16 units. Indexes into the texts below are UTF-16 units, as the line
// edit counts them; an index inside a surrogate pair counts as the start of
// the pair, and the end of a range as its end, so no edit splits one.
//
// With a mask, at most one character is kept per position; the typed text is
// shown followed by "_" for every free position. Insertions (typing, pasting,
// an input method's commit) replace a range and go in as far as free
// positions remain; the rest is dropped. Removing closes the gap. The case
// rule belongs to the position, so a character that moves to another
// position takes that position's case.
//
// Whatever comes in loses its control characters (below U+0020, U+007F,
// U+0085, U+2028, U+2029), so no text from here breaks a line; a half of a
// surrogate pair that has lost its other half becomes U+FFFD, the replacement
// character, which still takes its position and is logged as "?".

#include <QList>
#include <QString>

class MaskedText
{
public:
    void setMask(const QString &mask);
    QString mask() const { return m_mask; }
    bool hasMask() const { return !m_positions.isEmpty(); }
    int positionCount() const { return static_cast<int>(m_positions.size()); }

    // The characters as typed (before the case rules); its length in UTF-16
    // units is where the cursor may go at most.
    QString typed() const { return m_typed; }
    int typedLength() const { return static_cast<int>(m_typed.size()); }

    // The typed characters in their positions' case, then a "_" per free
    // position; without a mask, the typed text.
    QString shown() const;
    // The shown text with every "_" read as a blank, padded with blanks to
    // every position; without a mask, the typed text.
    QString reported() const;

    // Replaces everything, keeping what fits.
    void setText(const QString &text);
    // Replaces [from, to) with as much of the text as fits; returns the
    // cursor after the inserted characters.
    int insert(int from, int to, const QString &text);
    // Removes [from, to); returns the cursor where the range was.
    int remove(int from, int to);
    // Removes the one character after (or before) the cursor; returns the
    // cursor.
    int removeChar(int cursor, bool forward);

    static bool isControlChar(char32_t c);
    // The text without control characters, a lone half of a surrogate pair
    // replaced by U+FFFD; a cursor inside it, when given, moves with the
    // characters before it.
    static QString allowedChars(const QString &text, int *cursor = nullptr);

private:
    enum class CaseRule { Keep, Upper, Lower };

    QString cased() const;
    int freePositions() const;
    // Widens [from, to) to whole characters; an empty range stays empty.
    void wholeChars(int &from, int &to) const;
    int startOfChar(int index) const;
    int endOfChar(int index) const;

    QString m_mask;
    QList<CaseRule> m_positions;
    QString m_typed;
};
