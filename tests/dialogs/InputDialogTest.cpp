// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/InputDialog.h"

#include "platform/MaskEdit.h"

#include "DialogDriver.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace dialog_driver;

namespace {

const QString kPlease = QStringLiteral("Пожалуйста, введите требуемые данные!");

// The labels and edits of an open dialog, sorted from top to bottom.
template<typename T>
QList<T *> RowsOf(QWidget *dialog)
{
    // findChildren does not order by position, so the rows are sorted by y; callers can then use
    // the index as the row number.
    QList<T *> rows = dialog->findChildren<T *>();
    std::sort(rows.begin(), rows.end(), [](T *a, T *b) { return a->y() < b->y(); });
    return rows;
}

// The topmost edit, or null when the dialog has none.
MaskEdit *FirstEdit(QWidget *dialog)
{
    const QList<MaskEdit *> edits = RowsOf<MaskEdit>(dialog);
    return edits.isEmpty() ? nullptr : edits.first();
}

// What a dialog answered, once it has.
struct Answer
{
    // Kept apart from lines because a cancelled dialog also answers, with an empty list; only this
    // flag tells that from no answer at all.
    bool given = false;
    QStringList lines;

    void Take(InputDialog *dialog)
    {
        if (!dialog) {
            ADD_FAILURE() << "no dialog opened";
            return;
        }
        // The slot captures this, so the Answer must stay where it is until the dialog has
        // answered. A second signal is reported as a failure, but its lines still replace the
        // first ones.
        QObject::connect(dialog, &InputDialog::answered, [this](const QStringList &answers) {
            EXPECT_FALSE(given) << "answered twice";
            given = true;
            lines = answers;
        });
    }
};

// Opens a dialog with `open`, lets `act` work on it and returns its answer.
Answer AnswerOf(const std::function<InputDialog *()> &open, std::function<void(QWidget *)> act)
{
    // The order matters: the driver is armed before the dialog opens, and the answer is connected
    // before Wait. This relies on open() returning while the dialog is still unanswered. Every way
    // of closing, Cancel included, is expected to emit the signal once.
    Answer answer;
    ModalDriver driver;
    driver.WhenModalAppears(std::move(act));
    answer.Take(open());
    driver.Wait();
    EXPECT_TRUE(answer.given);
    return answer;
}

// Opens the name prompt, lets `act` work on it and returns the name.
QString AskNameWith(std::function<void(QWidget *)> act)
{
    const Answer answer = AnswerOf([] { return askPlayerName(); }, std::move(act));
    // value(0) turns the empty list of a cancelled prompt into an empty string, where at(0) would
    // be out of range.
    return answer.lines.value(0);
}

struct NameCase
{
    QString typed;
    QString name;
};

// The field's mask raises the first character, lowers the rest and has 18 places. In " волк" the
// blank uses up the raised place, so the name stays lower case once trimmed. An underscore counts
// as a blank place, giving "Во лк", and of the 21 letters in the last case the final three are
// dropped.
TEST(NamePrompt, GivesTheTypedNameWithTheCaseOfTheFieldAndWithoutOuterBlanks)
{
    const NameCase cases[] = {
        {QStringLiteral("вОЛК"), QStringLiteral("Волк")},
        {QStringLiteral("морской-волк"), QStringLiteral("Морской-волк")},
        {QStringLiteral(" волк"), QStringLiteral("волк")},
        {QStringLiteral("Во_лк"), QStringLiteral("Во лк")},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("абвгдежзийклмнопрсТУФ"), QStringLiteral("Абвгдежзийклмнопрс")},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString name = AskNameWith([&](QWidget *dialog) {
            TypeText(FirstEdit(dialog), c.typed);
            ClickButton(dialog, QStringLiteral("OK"));
        });
        EXPECT_EQ(name, c.name);
    }
}

TEST(NamePrompt, HasItsCaptionPromptAndFocusedNameField)
{
    // Filled in while the dialog is open and checked after it has closed; the two pointers are
    // then only compared with each other, not dereferenced.
    QString caption, prompt;
    QWidget *focused = nullptr;
    MaskEdit *edit = nullptr;
    AskNameWith([&](QWidget *dialog) {
        caption = dialog->windowTitle();
        prompt = dialog->findChild<QLabel *>()->text();
        focused = dialog->focusWidget();
        edit = FirstEdit(dialog);
        // In a Qt input mask, > raises and < lowers what follows, and c is an optional character:
        // one raised place and 17 lowered ones. That makes the 18 underscores expected on the next
        // line.
        EXPECT_EQ(edit->editMask(), QStringLiteral(">c<ccccccccccccccccc"));
        EXPECT_EQ(edit->displayText(), QString(18, u'_'));
        ClickButton(dialog, QStringLiteral("Отмена"));
    });
    EXPECT_EQ(caption, QStringLiteral("Ввод имени"));
    EXPECT_EQ(prompt, QStringLiteral("В поле ввода введите Ваше имя:"));
    EXPECT_EQ(focused, edit);
}

TEST(NamePrompt, UntouchedOkCancelAndCloseBoxAllGiveAnEmptyName)
{
    // The last two endings type a name first, so an empty result shows that the text was discarded
    // and not merely never entered.
    const std::function<void(QWidget *)> ends[] = {
        // The blanks of the untouched field count as text, so no message box
        // stops this click (one would be left for the deadline and fail).
        [](QWidget *dialog) { ClickButton(dialog, QStringLiteral("OK")); },
        [](QWidget *dialog) {
            TypeText(FirstEdit(dialog), QStringLiteral("волк"));
            ClickButton(dialog, QStringLiteral("Отмена"));
        },
        [](QWidget *dialog) {
            TypeText(FirstEdit(dialog), QStringLiteral("волк"));
            dialog->close();
        },
    };
    for (const auto &end : ends)
        EXPECT_EQ(AskNameWith(end), QString());
}

TEST(NamePrompt, APastedLineBreakNeverReachesTheName)
{
    // Both kinds of line break, inside the text and at its end, have to vanish without leaving a
    // blank; the mask then turns "abcd" into "Abcd".
    QGuiApplication::clipboard()->setText(QStringLiteral("ab\ncd\r\n"));
    const QString name = AskNameWith([](QWidget *dialog) {
        QTest::keyClick(FirstEdit(dialog), Qt::Key_V, Qt::ControlModifier);
        ClickButton(dialog, QStringLiteral("OK"));
    });
    EXPECT_EQ(name, QStringLiteral("Abcd"));
}

TEST(InputDialog, OkWithEveryRowEmptyAsksForDataAndKeepsTheDialog)
{
    Answer answer;
    ModalDriver driver;
    // Opened by hand and not through AnswerOf, because the driver is needed for the message box
    // that comes up over this dialog. No masks are given, so the untouched rows are truly empty,
    // unlike the name field with its blanks.
    InputDialog *dialog = askForTexts(QString(), {QStringLiteral("Первое:"), QStringLiteral("Второе:")}, {}, {}, {});
    ASSERT_NE(dialog, nullptr);
    answer.Take(dialog);
    QString boxTitle, boxText;
    QWidget *boxParent = nullptr;
    // The callback casts its window to QMessageBox, so it must receive the box and not the input
    // dialog, which is already open.
    driver.WhenModalAppears(
        [&](QWidget *box) {
            boxTitle = box->windowTitle();
            boxText = static_cast<QMessageBox *>(box)->text();
            boxParent = box->parentWidget();
            // A plain message, unlike the error box of a bad number.
            EXPECT_EQ(static_cast<QMessageBox *>(box)->icon(), QMessageBox::NoIcon);
            QTest::mouseClick(static_cast<QMessageBox *>(box)->button(QMessageBox::Ok), Qt::LeftButton);
        },
        dialog);
    ClickButton(dialog, QStringLiteral("OK"));
    // Waits for both signs that the box has come and gone: its text was recorded, and the input
    // dialog is the active modal window again. Typing below needs that, hence the assertion.
    ASSERT_TRUE(driver.WaitFor([&] { return !boxText.isEmpty() && QApplication::activeModalWidget() == dialog; }));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(answer.given);
    // One filled row is enough for OK to be accepted. The empty first row still keeps its place in
    // the answer, and the outer blanks of the second are trimmed.
    TypeText(RowsOf<MaskEdit>(dialog).at(1), QStringLiteral("  второе  "));
    ClickButton(dialog, QStringLiteral("OK"));
    driver.Wait();

    EXPECT_EQ(boxTitle, QStringLiteral("Мигунок"));
    EXPECT_EQ(boxText, kPlease);
    EXPECT_EQ(boxParent, dialog);
    EXPECT_TRUE(answer.given);
    EXPECT_EQ(answer.lines, QStringList({QString(), QStringLiteral("второе")}));
}

TEST(InputDialog, CancelLeavesTheResultsEmpty)
{
    const Answer answer
        = AnswerOf([] { return askForTexts(QStringLiteral("Заголовок"), {QStringLiteral("Вопрос:")}, {}, {}, {}); },
                   [](QWidget *dialog) {
                       TypeText(FirstEdit(dialog), QStringLiteral("текст"));
                       ClickButton(dialog, QStringLiteral("Отмена"));
                   });
    // An empty list, not a list holding one empty string, even though text had been typed.
    EXPECT_TRUE(answer.lines.isEmpty());
}

TEST(InputDialog, ThreePromptsWithOneMaskMakeThreeRowsTheLaterOnesUnmasked)
{
    int rows = 0;
    QString caption;
    QList<bool> masked;
    const auto act = [&](QWidget *dialog) {
        caption = dialog->windowTitle();
        const QList<MaskEdit *> edits = RowsOf<MaskEdit>(dialog);
        rows = static_cast<int>(edits.size());
        for (MaskEdit *edit : edits)
            masked.append(edit->hasMask());
        TypeText(edits.at(0), QStringLiteral("иван"));
        // At 23 characters this is longer than the 18 places of the mask and mixes cases, so
        // getting it back unchanged shows that no mask touched the third row.
        TypeText(edits.at(2), QStringLiteral("ПЕТРОВ-водкин и сыновья"));
        // Tab walks the edits from the top, then "OK" and "Отмена".
        QWidgetList order = {dialog->focusWidget()};
        // The walk starts from the focused widget, which must still be the first edit although
        // text was also sent to the third. Four Tabs add four more widgets, giving the five
        // compared below.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
            order.append(dialog->focusWidget());
        }
        EXPECT_EQ(
            order,
            QWidgetList({edits.at(0), edits.at(1), edits.at(2), FindButton<QPushButton>(dialog, QStringLiteral("OK")),
                         FindButton<QPushButton>(dialog, QStringLiteral("Отмена"))}));
        ClickButton(dialog, QStringLiteral("OK"));
    };
    const Answer answer = AnswerOf(
        [] {
            return askForTexts(QString(),
                               {QStringLiteral("Имя:"), QStringLiteral("Отчество:"), QStringLiteral("Фамилия:")}, {},
                               {QStringLiteral(">c<ccccccccccccccccc")}, {});
        },
        act);

    // The title passed in was empty, so the caption falls back to the program's name.
    EXPECT_EQ(caption, QStringLiteral("Мигунок"));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(masked, QList<bool>({true, false, false}));
    EXPECT_EQ(answer.lines,
              QStringList({QStringLiteral("Иван"), QString(), QStringLiteral("ПЕТРОВ-водкин и сыновья")}));
}

TEST(InputDialog, InitialTextsAndPasswordCharactersGoToTheirRows)
{
    QList<QLineEdit::EchoMode> modes;
    const Answer answer = AnswerOf(
        [] {
            // Password characters pair with prompts by position: the null QChar leaves the first
            // row readable, and the asterisk makes the second a password field.
            return askForTexts(QString(), {QStringLiteral("Логин:"), QStringLiteral("Пароль:")},
                               {QStringLiteral("  гость "), QStringLiteral("секрет")}, {}, {QChar(), u'*'});
        },
        [&](QWidget *dialog) {
            for (MaskEdit *edit : RowsOf<MaskEdit>(dialog))
                modes.append(edit->echoMode());
            ClickButton(dialog, QStringLiteral("OK"));
        });
    EXPECT_EQ(modes, QList<QLineEdit::EchoMode>({QLineEdit::Normal, QLineEdit::Password}));
    EXPECT_EQ(answer.lines, QStringList({QStringLiteral("гость"), QStringLiteral("секрет")}));
}

TEST(InputDialog, ACallWhileADialogIsOpenDoesNothing)
{
    // Both flags start true, so the test also fails if the callback never gets to try the nested
    // calls.
    bool nestedOpened = true;
    bool nestedNameOpened = true;
    const Answer outer
        = AnswerOf([] { return askForTexts(QString(), {QStringLiteral("Внешний:")}, {}, {}, {}); },
                   [&](QWidget *dialog) {
                       nestedOpened = askForTexts(QString(), {QStringLiteral("Вложенный:")}, {}, {}, {}) != nullptr;
                       nestedNameOpened = askPlayerName() != nullptr;
                       TypeText(FirstEdit(dialog), QStringLiteral("x"));
                       ClickButton(dialog, QStringLiteral("OK"));
                   });
    EXPECT_FALSE(nestedOpened);
    EXPECT_FALSE(nestedNameOpened);
    EXPECT_EQ(outer.lines, QStringList({QStringLiteral("x")}));
    // Once it has closed, the next one opens.
    EXPECT_EQ(AskNameWith([](QWidget *dialog) { ClickButton(dialog, QStringLiteral("Отмена")); }), QString());
}

// Geometry in terms of what the toolkit measures for the font in use.
struct Layout
{
    // Labels and edits are both sorted from the top, so the same index in the two lists means the
    // same row.
    QList<QRect> labels;
    QList<QRect> edits;
    QRect ok;
    QRect cancel;
    QSize client;
    int lineHeight = 0;
};

// Opens a dialog with these prompts, copies its geometry while it is on screen and then cancels
// it. The plain values stay usable after the dialog has closed.
Layout LayoutOf(const QStringList &prompts)
{
    Layout layout;
    AnswerOf([&] { return askForTexts(QString(), prompts, {}, {}, {}); },
             [&](QWidget *dialog) {
                 for (QLabel *label : RowsOf<QLabel>(dialog))
                     layout.labels.append(label->geometry());
                 for (MaskEdit *edit : RowsOf<MaskEdit>(dialog))
                     layout.edits.append(edit->geometry());
                 layout.ok = FindButton<QPushButton>(dialog, QStringLiteral("OK"))->geometry();
                 layout.cancel = FindButton<QPushButton>(dialog, QStringLiteral("Отмена"))->geometry();
                 layout.client = dialog->size();
                 // Taken from a label's own font, so the expected positions follow whatever font
                 // the platform supplies.
                 layout.lineHeight = QFontMetrics(dialog->findChild<QLabel *>()->font()).height();
                 ClickButton(dialog, QStringLiteral("Отмена"));
             });
    return layout;
}

TEST(InputDialogLayout, OneShortRowFollowsTheFixedSpacing)
{
    const Layout layout = LayoutOf({QStringLiteral("Имя:")});
    ASSERT_EQ(layout.labels.size(), 1);
    ASSERT_EQ(layout.edits.size(), 1);
    const QRect label = layout.labels.first();
    const QRect edit = layout.edits.first();

    EXPECT_EQ(label.topLeft(), QPoint(8, 8));
    EXPECT_EQ(label.height(), layout.lineHeight);
    EXPECT_EQ(edit.topLeft(), QPoint(8, 8 + layout.lineHeight + 8));
    EXPECT_EQ(edit.width(), 200);
    EXPECT_GE(edit.height(), layout.lineHeight);
    // The minimum edit width of 200 plus a margin of 8 on each side.
    EXPECT_EQ(layout.client.width(), 216);
    // The buttons sit either side of the middle, 108, with 8 pixels between them: OK starts at 108
    // - 4 - 75 = 29 and Cancel at 108 + 4 = 112. QRect::bottom() is the last row inside the
    // rectangle, so + 1 gives the edge from which the gap of 8 is measured.
    EXPECT_EQ(layout.ok, QRect(29, edit.bottom() + 1 + 8, 75, 25));
    EXPECT_EQ(layout.cancel, QRect(112, layout.ok.y(), 75, 25));
    EXPECT_EQ(layout.client.height(), layout.ok.y() + 25 + 8);
}

TEST(InputDialogLayout, AWidePromptWidensEveryEditAndTheWindow)
{
    const QFont font = QApplication::font("QLabel");
    const QFontMetrics metrics(font);
    QString wide = QStringLiteral("Ш");
    // Grows the prompt to at least 300 pixels, past the 200 an edit has by default but well short
    // of the 700 at which prompts wrap.
    while (metrics.horizontalAdvance(wide) < 300)
        wide += u'Ш';
    // Measured as a wrapped rectangle and not with horizontalAdvance, since the two can differ by
    // some pixels and the checks below are exact.
    const int wideWidth = metrics.boundingRect(QRect(0, 0, 700, 1000), Qt::TextWordWrap, wide).width();

    const Layout layout = LayoutOf({QStringLiteral("Коротко:"), wide, QString()});
    ASSERT_EQ(layout.edits.size(), 3);
    EXPECT_EQ(layout.labels.at(1).width(), wideWidth);
    for (const QRect &edit : layout.edits)
        EXPECT_EQ(edit.width(), wideWidth);
    EXPECT_EQ(layout.client.width(), wideWidth + 16);
    EXPECT_EQ(layout.ok.x(), (wideWidth + 16) / 2 - 75 - 4);
    EXPECT_EQ(layout.cancel.x(), (wideWidth + 16) / 2 + 4);
    // The empty prompt of the last row still takes one line.
    EXPECT_EQ(layout.labels.at(2).height(), layout.lineHeight);
    EXPECT_EQ(layout.edits.at(2).y(), layout.labels.at(2).bottom() + 1 + 8);
}

TEST(InputDialogLayout, APromptWiderThanSevenHundredPixelsWrapsAndPushesLaterRowsDown)
{
    QString longPrompt;
    // Forty words separated by spaces give the wrapping places to break; one unbroken word would
    // not wrap.
    for (int i = 0; i < 40; ++i)
        longPrompt += QStringLiteral("слово%1 ").arg(i);
    const Layout layout = LayoutOf({longPrompt, QStringLiteral("Ещё:")});
    ASSERT_EQ(layout.edits.size(), 2);
    const QRect first = layout.labels.at(0);

    // The label is as wide as its longest wrapped line, which ends at a word and so may fall
    // somewhat short of 700.
    EXPECT_LE(first.width(), 700);
    EXPECT_GT(first.width(), 600);
    EXPECT_GE(first.height(), 2 * layout.lineHeight);
    // From here each position is derived from the actual bottom of the item above, so the extra
    // lines of the first prompt must carry through to the second row and the buttons.
    EXPECT_EQ(layout.edits.at(0).y(), first.bottom() + 1 + 8);
    EXPECT_EQ(layout.labels.at(1).y(), layout.edits.at(0).bottom() + 1 + 8);
    EXPECT_EQ(layout.edits.at(1).y(), layout.labels.at(1).bottom() + 1 + 8);
    EXPECT_EQ(layout.client.width(), first.width() + 16);
    EXPECT_EQ(layout.ok.y(), layout.edits.at(1).bottom() + 1 + 8);
}

}  // namespace
