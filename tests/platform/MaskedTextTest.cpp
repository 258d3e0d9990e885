// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/MaskedText.h"

#include <gtest/gtest.h>

namespace {

const QString kNameMask = QStringLiteral(">c<ccccccccccccccccc");
const QString kEmoji = QStringLiteral("😀");  // one character, two UTF-16 units
// These are the two halves of the emoji above. A high half directly followed by a low one forms a
// valid pair, so the rows that need lone halves keep them out of that order.
const QChar kLoneHigh(char16_t(0xD83D));
const QChar kLoneLow(char16_t(0xDE00));
const QChar kReplacement(QChar::ReplacementCharacter);

QString shownName(const QString &typed, int blanks)
{
    // The number of blanks is given by the caller, because it depends on characters and the length
    // of the string counts UTF-16 units.
    return typed + QString(blanks, u'_');
}

int codePoints(const QString &text)
{
    return static_cast<int>(text.toUcs4().size());
}

// The last two remove one character, before or after the cursor, and a surrogate pair counts as
// one.
enum class Edit { Insert, Remove, RemoveBefore, RemoveAfter };

// One edit of the name field: `start` set first, then the edit on [from, to)
// (the cursor is `from` for the one-character removals).
struct EditCase
{
    const char *what;
    QString start;
    Edit edit;
    int from;
    int to;
    // The text to insert; the removals leave it unused.
    QString text;
    QString shown;
    // The index the edit must return, in UTF-16 units: after "Ab" and an emoji it is 4, not 3.
    int cursor;
};

TEST(MaskedText, EditsOfTheNameFieldKeepEighteenPositionsAndTheirCase)
{
    const QString eighteen = QStringLiteral("абвгдежзийклмнопрс");
    // Indexes inside a surrogate pair are moved to its edges. In "a", emoji, "b" the emoji covers
    // indexes 1 and 2, so removing [1, 2) takes [1, 3), and an insert at 2 goes in at 1. Positions
    // are counted in characters: 17 letters leave room for one emoji, a second is refused, and the
    // cursor moves from 17 to 19. Indexes past the end, such as 40 and 50 on "ab", become 2.
    const EditCase cases[] = {
        {"typed into an empty field",
         {},
         Edit::Insert,
         0,
         0,
         QStringLiteral("вОЛК"),
         shownName(QStringLiteral("Волк"), 14),
         4},
        {"a letter put in front takes the capital", QStringLiteral("олк"), Edit::Insert, 0, 0, QStringLiteral("в"),
         shownName(QStringLiteral("Волк"), 14), 1},
        {"removing the capital moves the next letter up",
         QStringLiteral("волк"),
         Edit::RemoveBefore,
         1,
         1,
         {},
         shownName(QStringLiteral("Олк"), 15),
         0},
        {"delete after the cursor",
         QStringLiteral("олк"),
         Edit::RemoveAfter,
         0,
         0,
         {},
         shownName(QStringLiteral("Лк"), 16),
         0},
        {"backspace at the start does nothing",
         QStringLiteral("олк"),
         Edit::RemoveBefore,
         0,
         0,
         {},
         shownName(QStringLiteral("Олк"), 15),
         0},
        {"a selection is replaced", eighteen, Edit::Insert, 0, 2, QStringLiteral("я"),
         shownName(QStringLiteral("Явгдежзийклмнопрс"), 1), 1},
        {"a paste goes in as far as positions are free", eighteen.left(16), Edit::Insert, 0, 0, QStringLiteral("XYZ"),
         QStringLiteral("Xyабвгдежзийклмноп"), 2},
        {"a nineteenth character is refused", eighteen, Edit::Insert, 18, 18, QStringLiteral("т"),
         QStringLiteral("Абвгдежзийклмнопрс"), 18},
        {"line ends and tabs are dropped",
         {},
         Edit::Insert,
         0,
         0,
         QStringLiteral("ab\r\ncd\tef\r\n"),
         shownName(QStringLiteral("Abcdef"), 12),
         6},
        {"other control characters are dropped",
         {},
         Edit::Insert,
         0,
         0,
         QStringLiteral("a") + QChar(0x7F) + QChar(0x85) + QChar(0x1B) + QChar(0x2028) + QChar(0x2029)
             + QStringLiteral("b"),
         shownName(QStringLiteral("Ab"), 16),
         2},
        {"a lone half of a surrogate pair becomes the replacement character",
         {},
         Edit::Insert,
         0,
         0,
         QStringLiteral("a") + kLoneHigh + QStringLiteral("b") + kLoneLow + kLoneLow + kLoneHigh,
         shownName(QStringLiteral("A") + kReplacement + QStringLiteral("b") + QString(3, kReplacement), 12),
         6},
        {"an emoji takes one position", QStringLiteral("ab"), Edit::Insert, 2, 2, kEmoji,
         shownName(QStringLiteral("Ab") + kEmoji, 15), 4},
        {"seventeen letters leave room for an emoji", eighteen.left(17), Edit::Insert, 17, 17, kEmoji + kEmoji,
         QStringLiteral("Абвгдежзийклмнопр") + kEmoji, 19},
        {"backspace after an emoji removes all of it",
         QStringLiteral("a") + kEmoji,
         Edit::RemoveBefore,
         3,
         3,
         {},
         shownName(QStringLiteral("A"), 17),
         1},
        {"delete before an emoji removes all of it",
         QStringLiteral("a") + kEmoji + QStringLiteral("b"),
         Edit::RemoveAfter,
         1,
         1,
         {},
         shownName(QStringLiteral("Ab"), 16),
         1},
        {"a range ending inside a pair takes the whole pair",
         QStringLiteral("a") + kEmoji + QStringLiteral("b"),
         Edit::Remove,
         1,
         2,
         {},
         shownName(QStringLiteral("Ab"), 16),
         1},
        {"an insert inside a pair goes in front of it", QStringLiteral("a") + kEmoji, Edit::Insert, 2, 2,
         QStringLiteral("x"), shownName(QStringLiteral("Ax") + kEmoji, 15), 2},
        {"indexes past the end are taken as the end", QStringLiteral("ab"), Edit::Insert, 40, 50, QStringLiteral("c"),
         shownName(QStringLiteral("Abc"), 15), 3},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.what);
        MaskedText text;
        text.setMask(kNameMask);
        text.setText(c.start);
        // No edit returns -1, so a row that ran no edit would fail the cursor check.
        int cursor = -1;
        switch (c.edit) {
        case Edit::Insert: cursor = text.insert(c.from, c.to, c.text); break;
        case Edit::Remove: cursor = text.remove(c.from, c.to); break;
        // The flag picks the side: false removes the character before the cursor, true the one
        // after it.
        case Edit::RemoveBefore: cursor = text.removeChar(c.from, false); break;
        case Edit::RemoveAfter: cursor = text.removeChar(c.from, true); break;
        }
        EXPECT_EQ(text.shown(), c.shown);
        EXPECT_EQ(cursor, c.cursor);
        // The reported text always has 18 characters under this mask, and counting code points
        // keeps the check valid for rows with an emoji, whose string is longer.
        EXPECT_EQ(codePoints(text.reported()), 18);
    }
}

struct ReportCase
{
    QString mask;
    QString text;
    QString reported;
};

TEST(MaskedText, ReportedTextFollowsTheMask)
{
    // In ">ccc<cc" three positions are upper and two lower case, so "abcDEF" gives "ABCde" and the
    // sixth letter has no position. In ">c<>c!c<c" the pair <> switches the case change off, which
    // keeps "b" and "C" as they are, and the ! takes no position. The final < lowers "D". With
    // "ccc" the underscore and the missing third character both become blanks.
    const ReportCase cases[] = {
        {kNameMask, QStringLiteral("вОЛК"), QStringLiteral("Волк").leftJustified(18)},
        {kNameMask, QStringLiteral("ёЖИК"), QStringLiteral("Ёжик").leftJustified(18)},
        // The capital belongs to the first position, which holds the blank.
        {kNameMask, QStringLiteral(" волк"), QStringLiteral(" волк").leftJustified(18)},
        {kNameMask, QStringLiteral("Во_лк"), QStringLiteral("Во лк").leftJustified(18)},
        {kNameMask, QString(), QString(18, u' ')},
        {kNameMask, QStringLiteral("иван\r\nпетров-водкин-старший"), QStringLiteral("Иванпетров-водкин-")},
        // 18 characters, 20 UTF-16 units.
        {kNameMask, kEmoji + QStringLiteral("ABCDEFGHIJKLMNOP") + kEmoji + QStringLiteral("Q"),
         kEmoji + QStringLiteral("abcdefghijklmnop") + kEmoji},
        {QStringLiteral(">ccc<cc"), QStringLiteral("abcDEF"), QStringLiteral("ABCde")},
        {QStringLiteral(">c<>c!c<c"), QStringLiteral("abCD"), QStringLiteral("AbCd")},
        {QStringLiteral("ccc"), QStringLiteral("a_"), QStringLiteral("a  ")},
        // No mask: no case, no padding, no limit; the filter still applies.
        {QString(), QStringLiteral("вОЛК_ \nx"), QStringLiteral("вОЛК_ x")},
    };
    for (const ReportCase &c : cases) {
        SCOPED_TRACE((c.mask + u'|' + c.text).toStdString());
        MaskedText text;
        text.setMask(c.mask);
        text.setText(c.text);
        EXPECT_EQ(text.reported(), c.reported);
    }
}

TEST(MaskedText, AMaskSetLaterKeepsWhatFitsOfTheText)
{
    MaskedText text;
    text.setText(QStringLiteral("морской-волк-и-его-друг"));
    // The text was stored whole while there was no mask, and setting one cuts it to 18 characters
    // and applies the case at once. The cut is lasting: clearing the mask again brings back
    // neither the rest of the text nor the small first letter.
    text.setMask(kNameMask);
    EXPECT_EQ(text.reported(), QStringLiteral("Морской-волк-и-его"));
    text.setMask(QString());
    EXPECT_EQ(text.reported(), QStringLiteral("Морской-волк-и-его"));
}

struct FilterCase
{
    const char *what;
    QString text;
    // An index into the unfiltered text; the filter turns it into an index into what it keeps.
    int cursor;
    QString kept;
    int keptCursor;
};

TEST(MaskedText, TheFilterMovesTheCursorWithTheCharactersBeforeIt)
{
    // Dropped characters before the cursor pull it back, and replaced ones do not, since a lone
    // half and its replacement are one unit each. With "a\nb\tc" cursor 5 becomes 3 and cursor 2
    // becomes 1. In the third row one of six units is dropped, so 6 becomes 5, and the low half in
    // front of the emoji must not break up the emoji's own pair.
    const FilterCase cases[] = {
        {"cursor at the end, after two dropped", QStringLiteral("a\nb\tc"), 5, QStringLiteral("abc"), 3},
        {"cursor after one dropped", QStringLiteral("a\nb\tc"), 2, QStringLiteral("abc"), 1},
        {"lone halves replaced, a line end dropped", QStringLiteral("a\n") + kLoneLow + kEmoji + kLoneHigh, 6,
         QStringLiteral("a") + kReplacement + kEmoji + kReplacement, 5},
        {"nothing dropped", QStringLiteral("plain"), 3, QStringLiteral("plain"), 3},
    };
    for (const FilterCase &c : cases) {
        // The filter writes the new index through the pointer, so it gets a copy and the row stays
        // as it is.
        int cursor = c.cursor;
        EXPECT_EQ(MaskedText::allowedChars(c.text, &cursor), c.kept) << c.what;
        EXPECT_EQ(cursor, c.keptCursor) << c.what;
    }
}

}  // namespace
