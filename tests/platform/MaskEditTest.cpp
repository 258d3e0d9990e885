// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/MaskEdit.h"

#include "DialogDriver.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using dialog_driver::TypeText;

namespace {

// The > makes the one position after it upper case and the < makes the remaining 17 lower case, 18
// positions in all.
const QString kNameMask = QStringLiteral(">c<ccccccccccccccccc");

// The reported text: what is expected, padded with blanks to 18 positions.
QString Padded(const QString &text)
{
    return text.leftJustified(18, u' ');
}

QString Shown(const QString &text)
{
    // Free positions show as underscores but are reported as blanks, hence the two helpers. Both
    // count UTF-16 units, so text with an emoji, which takes two units but one position, is
    // spelled out in full in its test.
    return text.leftJustified(18, u'_');
}

class MaskEditTest : public ::testing::Test
{
protected:
    MaskEditTest()
    {
        edit.setEditMask(kNameMask);
        // The width is fixed so that a click six pixels from the right edge lands well past a
        // short text.
        edit.resize(200, edit.sizeHint().height());
        edit.show();
        edit.setFocus();
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The event goes straight to the edit, press and release, and takes the same path as a
        // real key or shortcut.
        QTest::keyClick(&edit, key, modifiers);
    }

    MaskEdit edit;
};

struct TypingCase
{
    QString typed;
    QString reported;
    QString shown;
};

TEST_F(MaskEditTest, TypedTextTakesTheCaseOfItsPositionAndIsPaddedToEighteen)
{
    // The case comes from the position and not from the letter. In " волк" the blank uses up the
    // capital position, so the word stays lower case. A typed underscore looks the same as a free
    // position and is reported as a blank.
    const TypingCase cases[] = {
        {QStringLiteral("вОЛК"), QStringLiteral("Волк"), QStringLiteral("Волк")},
        {QStringLiteral("морской-волк"), QStringLiteral("Морской-волк"), QStringLiteral("Морской-волк")},
        {QStringLiteral(" волк"), QStringLiteral(" волк"), QStringLiteral(" волк")},
        {QStringLiteral("Во_лк"), QStringLiteral("Во лк"), QStringLiteral("Во_лк")},
        {QStringLiteral("JOHN smith 42"), QStringLiteral("John smith 42"), QStringLiteral("John smith 42")},
        {QStringLiteral("ёЖИК"), QStringLiteral("Ёжик"), QStringLiteral("Ёжик")},
        {QString(), QString(), QString()},
    };
    for (const TypingCase &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Emptying the edit gives the next row all 18 positions and a cursor at the start.
        edit.setEnteredText(QString());
        TypeText(&edit, c.typed);
        EXPECT_EQ(edit.enteredText(), Padded(c.reported));
        EXPECT_EQ(edit.displayText(), Shown(c.shown));
    }
}

TEST_F(MaskEditTest, ANineteenthCharacterCannotBeTyped)
{
    TypeText(&edit, QStringLiteral("абвгдежзийклмнопрс"));
    ASSERT_EQ(edit.enteredText(), QStringLiteral("Абвгдежзийклмнопрс"));
    // The field is full, so a letter is refused at the end and also at the front. It must not push
    // the last letter out.
    TypeText(&edit, QStringLiteral("т"));
    Press(Qt::Key_Home);
    TypeText(&edit, QStringLiteral("я"));
    EXPECT_EQ(edit.enteredText(), QStringLiteral("Абвгдежзийклмнопрс"));
}

TEST_F(MaskEditTest, TypingInsertsAtTheCursorAndTheCaseFollowsThePosition)
{
    TypeText(&edit, QStringLiteral("олк"));
    Press(Qt::Key_Home);
    // The new letter takes the first position and the capital, and the old first letter moves to
    // the second position and loses its own: "Олк" becomes "Волк". The case is therefore worked
    // out again after an edit, for the whole text.
    TypeText(&edit, QStringLiteral("в"));
    EXPECT_EQ(edit.enteredText(), Padded(QStringLiteral("Волк")));
    EXPECT_EQ(edit.cursorPosition(), 1);

    // Deleting the capital moves the next letter into the first position.
    Press(Qt::Key_Backspace);
    EXPECT_EQ(edit.enteredText(), Padded(QStringLiteral("Олк")));
    Press(Qt::Key_Delete);
    EXPECT_EQ(edit.enteredText(), Padded(QStringLiteral("Лк")));
    Press(Qt::Key_End);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(edit.enteredText(), Padded(QStringLiteral("Л")));
    EXPECT_EQ(edit.displayText(), Shown(QStringLiteral("Л")));
}

TEST_F(MaskEditTest, CursorStaysWithinTheTypedCharacters)
{
    TypeText(&edit, QStringLiteral("кот"));
    Press(Qt::Key_Home);
    // End goes to index 3, behind the last typed letter, and not to 18 behind the blanks. Right
    // and a click among the blanks are held to the same limit.
    Press(Qt::Key_End);
    EXPECT_EQ(edit.cursorPosition(), 3);
    Press(Qt::Key_Right);
    EXPECT_EQ(edit.cursorPosition(), 3);

    Press(Qt::Key_Home);
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit.width() - 6, edit.height() / 2));
    EXPECT_EQ(edit.cursorPosition(), 3);

    // Select all must leave the blanks out, or a copy would carry them along.
    edit.selectAll();
    EXPECT_EQ(edit.selectedText(), QStringLiteral("Кот"));
}

TEST_F(MaskEditTest, TypingOverASelectionReplacesIt)
{
    TypeText(&edit, QStringLiteral("абвгдежзийклмнопрс"));
    Press(Qt::Key_Home);
    // Two steps with Shift select "аб". The selection has to leave before the new letter is fitted
    // in, otherwise the full field would refuse it. Two letters out and one in leave 17, so one
    // blank is added.
    Press(Qt::Key_Right, Qt::ShiftModifier);
    Press(Qt::Key_Right, Qt::ShiftModifier);
    TypeText(&edit, QStringLiteral("я"));
    EXPECT_EQ(edit.enteredText(), Padded(QStringLiteral("Явгдежзийклмнопрс")));

    Press(Qt::Key_A, Qt::ControlModifier);
    TypeText(&edit, QStringLiteral("w"));
    EXPECT_EQ(edit.enteredText(), Padded(QStringLiteral("W")));
}

struct PasteCase
{
    QString clipboard;
    QString reported;
};

TEST_F(MaskEditTest, PastedControlCharactersNeverReachTheText)
{
    // Dropped characters leave no gap and use no position: "ab\r\ncd\r\n" comes out as the four
    // letters "Abcd". The last row is cut after 18 characters.
    const PasteCase cases[] = {
        {QStringLiteral("ab\ncd"), QStringLiteral("Abcd")},
        {QStringLiteral("ab\r\ncd\r\n"), QStringLiteral("Abcd")},
        {QStringLiteral("ab\tcd"), QStringLiteral("Abcd")},
        {QStringLiteral("ab") + QChar(0x2028) + QStringLiteral("cd") + QChar(0x2029), QStringLiteral("Abcd")},
        {QStringLiteral("a") + QChar(0x7F) + QChar(0x85) + QChar(0x1B) + QStringLiteral("b"), QStringLiteral("Ab")},
        {QStringLiteral("очень-очень-длинное-имя"), QStringLiteral("Очень-очень-длинно")},
    };
    for (const PasteCase &c : cases) {
        SCOPED_TRACE(c.clipboard.toStdString());
        edit.setEnteredText(QString());
        QGuiApplication::clipboard()->setText(c.clipboard);
        Press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit.enteredText(), Padded(c.reported));
    }
}

TEST_F(MaskEditTest, PasteInsertsAtTheCursorOnlyWhatFits)
{
    // Sixteen letters leave two positions free, so "X" and "Y" go in at the front, "Z" is dropped
    // and the letters already there all stay. The cursor ends behind what was really inserted, at
    // 2.
    TypeText(&edit, QStringLiteral("абвгдежзийклмноп"));
    Press(Qt::Key_Home);
    QGuiApplication::clipboard()->setText(QStringLiteral("XYZ"));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.enteredText(), QStringLiteral("Xyабвгдежзийклмноп"));
    EXPECT_EQ(edit.cursorPosition(), 2);
}

TEST_F(MaskEditTest, CutTakesTheSelectionOut)
{
    TypeText(&edit, QStringLiteral("котлета"));
    Press(Qt::Key_End);
    // Four steps back from index 7 select indexes 3 to 7, "лета", which must reach the clipboard
    // as well as leave the edit.
    for (int i = 0; i < 4; ++i)
        Press(Qt::Key_Left, Qt::ShiftModifier);
    Press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.enteredText(), Padded(QStringLiteral("Кот")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("лета"));
}

TEST_F(MaskEditTest, InputMethodTextIsTakenLikeTypedText)
{
    // Input methods deliver text in a commit event and not as key presses, so this path needs the
    // same filter and case rules: the line end goes and "пЕТЯ" becomes "Петя".
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("пЕТЯ\n"));
    QApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.enteredText(), Padded(QStringLiteral("Петя")));
}

TEST_F(MaskEditTest, AnEmojiTakesOneOfTheEighteenPositions)
{
    const QString emoji = QStringLiteral("😀");
    // One key event carries both UTF-16 units of the emoji, so the edit receives a whole surrogate
    // pair.
    QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, emoji, Qt::NoModifier);
    TypeText(&edit, QStringLiteral("абвгдежзийклмнопрст"));
    // The emoji holds the capital position, so the letters after it are all lower case. Of the 19
    // letters typed, 17 fit, which makes 18 characters in 19 UTF-16 units.
    EXPECT_EQ(edit.enteredText(), emoji + QStringLiteral("абвгдежзийклмнопр"));
    EXPECT_EQ(edit.displayText(), emoji + QStringLiteral("абвгдежзийклмнопр"));

    // One backspace takes the whole emoji, and its position is free again.
    Press(Qt::Key_Home);
    Press(Qt::Key_Right);
    // The cursor counts UTF-16 units, so one step over the emoji moves it from 0 to 2. It must not
    // stop at 1, between the two halves.
    EXPECT_EQ(edit.cursorPosition(), 2);
    Press(Qt::Key_Backspace);
    // With the emoji gone the first letter moves into the capital position, and the freed position
    // is reported as a trailing blank.
    EXPECT_EQ(edit.enteredText(), QStringLiteral("Абвгдежзийклмнопр "));
    EXPECT_EQ(edit.cursorPosition(), 0);
}

TEST_F(MaskEditTest, SetTextKeepsWithinThePositions)
{
    // Text set by the program passes the same filter and limit as typed text. The line end is
    // dropped first, then "иван" takes 4 positions and 14 more characters fit.
    edit.setEnteredText(QStringLiteral("иван\r\nпетров-водкин-старший"));
    EXPECT_EQ(edit.enteredText(), QStringLiteral("Иванпетров-водкин-"));
    EXPECT_EQ(edit.displayText(), QStringLiteral("Иванпетров-водкин-"));
}

// A screen reader reads the typed characters, never the mask's blanks:
// through the accessible value and through the text interface alike.
TEST_F(MaskEditTest, AScreenReaderGetsTheTypedTextWithoutTheBlanks)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&edit);
    ASSERT_NE(face, nullptr);
    QAccessibleTextInterface *text = face->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(face->role(), QAccessible::EditableText);
    EXPECT_EQ(face->text(QAccessible::Value), QString());
    // The edit already shows 18 underscores at this point, yet the reader must find an empty
    // field.
    EXPECT_EQ(text->characterCount(), 0);

    TypeText(&edit, QStringLiteral("ab c"));
    ASSERT_EQ(edit.displayText(), Shown(QStringLiteral("Ab c")));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("Ab c"));
    EXPECT_EQ(text->characterCount(), 4);
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("Ab c"));
    EXPECT_EQ(text->cursorPosition(), 4);
    edit.selectAll();
    // The start value -1 makes it visible if the call leaves the numbers unset.
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(QPair(start, end), QPair(0, 4));

    // With a password character the value gives one star for each typed character, and the text
    // interface gives nothing at all.
    edit.setPasswordChar(u'*');
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("****"));
    EXPECT_EQ(text->text(0, 4), QString());
}

// The context menu opens without a loop of its own: the event returns with
// the menu up, and its items act on the edit.
TEST_F(MaskEditTest, TheContextMenuOpensAndActsWithoutALoopOfItsOwn)
{
    TypeText(&edit, QStringLiteral("волк"));
    // A loop of the menu's own would run this and close the menu before
    // the event returned.
    QObject untilTheEnd;
    // A zero timer fires as soon as an event loop runs. The context object cancels it when the
    // test ends, so it cannot close a popup of a later test.
    QTimer::singleShot(0, &untilTheEnd, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&edit, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction *action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, QStringList({"Вырезать", "Копировать", "Вставить", "Удалить", "-", "Выделить все"}));
    // The last item is the one that selects all. Triggering it directly tests its link to this
    // edit without a mouse, and the menu is then closed so that it does not stay up as the active
    // popup.
    menu->actions().last()->trigger();
    menu->close();
    EXPECT_EQ(edit.selectedText(), QStringLiteral("Волк"));
}

TEST(MaskEditPlain, WithoutAMaskTheEditIsPlainButTakesNoControlCharacters)
{
    MaskEdit edit;
    // An empty mask turns off case, padding and limit. The underscore and the trailing blank then
    // stay as typed, while the control character filter still works on paste and on set text.
    edit.setEditMask(QString());
    edit.show();
    edit.setFocus();
    EXPECT_FALSE(edit.hasMask());

    dialog_driver::TypeText(&edit, QStringLiteral("вОЛК_ "));
    EXPECT_EQ(edit.enteredText(), QStringLiteral("вОЛК_ "));

    QGuiApplication::clipboard()->setText(QStringLiteral("a\nb\tc"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.enteredText(), QStringLiteral("вОЛК_ abc"));

    edit.setEnteredText(QStringLiteral("x\r\ny"));
    EXPECT_EQ(edit.enteredText(), QStringLiteral("xy"));
}

TEST(MaskEditPlain, APasswordCharacterHidesTheText)
{
    MaskEdit edit;
    edit.setPasswordChar(u'*');
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    // A null character takes the hiding back.
    edit.setPasswordChar(QChar());
    EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);
}

}  // namespace
