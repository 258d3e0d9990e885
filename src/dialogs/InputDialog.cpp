// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/InputDialog.h"

#include "dialogs/TrimSpaces.h"
#include "platform/CaptionWidth.h"
#include "platform/DialogKeys.h"
#include "platform/MaskEdit.h"
#include "platform/MessageBox.h"
#include "platform/ScreenCenter.h"

#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

// Builds a modal prompt out of parallel lists and hands back what was typed. The constructor
// stacks a label and an edit per row, then places the buttons once the widest prompt is known. OK
// goes through confirm(), which sets m_confirmed and closes; Cancel closes without setting it, and
// the finished signal turns either end into answered(). The free functions narrow a general prompt
// down to the name prompt and meet in askForTexts(), which owns the rule of one open dialog.
constexpr int kMargin = 8;
constexpr int kMinEditWidth = 200;
constexpr int kWrapWidth = 700;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

QString textItem(const QStringList &list, int index)
{
    // The lists may differ in length: a row past the end of one gets empty text instead of an
    // out-of-range access.
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}

QChar charItem(const QList<QChar> &list, int index)
{
    return index >= 0 && index < list.size() ? list.at(index) : QChar();
}

// The size of the prompt wrapped at 700 pixels and shrunk to its text; an
// empty prompt still takes one line.
QSize promptSizeOf(const QLabel *label)
{
    const QFontMetrics metrics = label->fontMetrics();
    if (label->text().isEmpty())
        return QSize(0, metrics.height());
    // The huge height leaves the width as the one limit, so a long prompt wraps downwards.
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, kWrapWidth, 1 << 20), Qt::TextWordWrap, label->text());
    return QSize(wrapped.width(), qMax(wrapped.height(), metrics.height()));
}

}  // namespace

InputDialog::InputDialog(const QString &caption, const QStringList &prompts, const QStringList &texts,
                         const QStringList &masks, const QList<QChar> &passwordChars, QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(caption.isEmpty() ? applicationTitle() : caption);
    // passwordChars does not count here, so surplus characters in it are ignored. The floor of one
    // row keeps m_edits filled, which the first() and last() calls below need.
    const int rowCount = std::max(
        {1, static_cast<int>(prompts.size()), static_cast<int>(texts.size()), static_cast<int>(masks.size())});
    int editWidth = kMinEditWidth;

    int rowTop = kMargin;
    for (int i = 0; i < rowCount; ++i) {
        auto *label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setText(textItem(prompts, i));
        const QSize promptSize = promptSizeOf(label);
        label->setGeometry(kMargin, rowTop, promptSize.width(), promptSize.height());
        editWidth = std::max(editWidth, promptSize.width());

        auto *edit = new MaskEdit(this);
        // A screen reader names the field by its prompt.
        label->setBuddy(edit);
        edit->setAccessibleName(label->text());
        edit->setPasswordChar(charItem(passwordChars, i));
        edit->setEditMask(textItem(masks, i));
        edit->setEnteredText(textItem(texts, i));
        // With a prompt 16 pixels high the first edit starts at 8 + 16 + 8 = 32; if the edit is 24
        // high, the next row starts at 32 + 24 + 8 = 64.
        const int editTop = rowTop + promptSize.height() + kMargin;
        edit->setGeometry(kMargin, editTop, kMinEditWidth, edit->sizeHint().height());
        if (!m_edits.isEmpty())
            QWidget::setTabOrder(m_edits.last(), edit);
        m_edits.append(edit);

        rowTop = editTop + edit->height() + kMargin;
    }

    // The widest prompt is known after the last row, so the edits get their common width in a
    // second pass.
    for (MaskEdit *edit : std::as_const(m_edits))
        edit->resize(editWidth, edit->height());
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setGeometry(0, rowTop, kButtonWidth, kButtonHeight);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &InputDialog::confirm);

    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setGeometry(0, rowTop, kButtonWidth, kButtonHeight);
    // Keeps OK the default button while Cancel has the focus.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &InputDialog::close);

    QWidget::setTabOrder(m_edits.last(), ok);
    QWidget::setTabOrder(ok, cancel);

    // Wide enough, where the program draws the title bar, for the caption
    // not to be cut by the title bar's buttons; the buttons stay centred.
    const int clientHeight = rowTop + kButtonHeight + kMargin;
    // The buttons stand 4 pixels either side of the middle: at a client width of 216, OK starts at
    // 108 - 75 - 4 = 29 and Cancel at 112, which leaves 29 pixels at both ends.
    fitCaptionWidth(this, editWidth + 2 * kMargin, [this, ok, cancel, clientHeight](int clientWidth) {
        ok->move(clientWidth / 2 - kButtonWidth - 4, ok->y());
        cancel->move(clientWidth / 2 + 4, cancel->y());
        setFixedSize(clientWidth, clientHeight);
    });
    centreWhenShown(this);
    m_edits.first()->setFocus();
    // The dialog's result code cannot tell OK from Cancel, because both end in close(), which
    // rejects; m_confirmed carries the difference.
    connect(this, &QDialog::finished, this, [this] { emit answered(m_confirmed ? answers() : QStringList()); });
}

void InputDialog::confirm()
{
    // The blanks a masked edit pads with count as text here: trimming comes later.
    for (const MaskEdit *edit : std::as_const(m_edits))
        if (!edit->enteredText().isEmpty())
            m_confirmed = true;
    // One filled row is enough, and the empty ones are answered as empty lines. With nothing
    // entered the dialog stays open under the message.
    if (m_confirmed)
        close();
    else
        showMessageBox(QString(), QStringLiteral("Пожалуйста, введите требуемые данные!"), this);
}

QStringList InputDialog::answers() const
{
    QStringList lines;
    // An edit holding blanks alone passes confirm() but gives an empty line here; it is still
    // appended, so that positions match the rows.
    for (const MaskEdit *edit : m_edits)
        lines.append(trimSpaces(edit->enteredText()));
    return lines;
}

void InputDialog::keyPressEvent(QKeyEvent *event)
{
    if (!handleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}

InputDialog *askForTexts(const QString &dialogCaption, const QStringList &prompts, const QStringList &texts,
                         const QStringList &masks, const QList<QChar> &passwordChars, QWidget *parent)
{
    // One prompt at a time: a call while one is open does nothing.
    static QPointer<InputDialog> shown;
    // A closed dialog lives on until its deferred deletion runs, so a non-null pointer alone does
    // not mean an open prompt. QPointer turns null by itself once the dialog is gone.
    if (shown && shown->isVisible())
        return nullptr;
    auto *dialog = new InputDialog(dialogCaption, prompts, texts, masks, passwordChars, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    shown = dialog;
    // open() does not wait for the user, so the caller can connect to answered() after this
    // function returns.
    dialog->open();
    return dialog;
}

InputDialog *askText(const QString &caption, const QString &prompt, const QString &text, const QString &mask,
                     QChar passwordChar, QWidget *parent)
{
    return askForTexts(caption, {prompt}, {text}, {mask}, {passwordChar}, parent);
}

InputDialog *askPlayerName(QWidget *parent)
{
    return askText(QStringLiteral("Ввод имени"), QStringLiteral("В поле ввода введите Ваше имя:"), QString(),
                   QStringLiteral(">c<ccccccccccccccccc"), QChar(), parent);
}
