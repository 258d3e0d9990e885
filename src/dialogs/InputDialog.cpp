#include "dialogs/InputDialog.h"

#include "files/TextHelpers.h"
#include "platform/DialogKeys.h"
#include "platform/MaskEdit.h"
#include "platform/MessageBox.h"
#include "platform/ScreenCenter.h"
#include "settings/KeyLines.h"

#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

// One dialog at a time: its window, its edits in row order, and whether it
// was confirmed (1) or not (2).
QDialog *InputForm = nullptr;
QList<MaskEdit *> InputEdits;
quint8 InputState = 2;

constexpr int kMargin = 8;
constexpr int kMinEditWidth = 200;
constexpr int kWrapWidth = 700;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

class InputWindow : public QDialog
{
public:
    InputWindow()
    {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!HandleDialogKey(this, event))
            QDialog::keyPressEvent(event);
    }
};

QString TextItem(const QStringList &list, int index)
{
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}

QChar CharItem(const QList<QChar> &list, int index)
{
    return index >= 0 && index < list.size() ? list.at(index) : QChar();
}

// The size of the prompt wrapped at 700 pixels and shrunk to its text; an
// empty prompt still takes one line.
QSize PromptSize(const QLabel *label)
{
    const QFontMetrics metrics = label->fontMetrics();
    if (label->text().isEmpty())
        return QSize(0, metrics.height());
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, kWrapWidth, 1 << 20), Qt::TextWordWrap, label->text());
    return QSize(wrapped.width(), qMax(wrapped.height(), metrics.height()));
}

void InputOkClick()
{
    // The blanks a masked edit pads with count as text here: trimming comes later.
    for (const MaskEdit *edit : std::as_const(InputEdits))
        if (!edit->Text().isEmpty())
            InputState = 1;
    if (InputState == 2)
        ShowMessageBox(QString(), QStringLiteral("Пожалуйста, введите требуемые данные!"));
    else
        InputForm->close();
}

void InputCancelClick()
{
    InputForm->close();
}

}  // namespace

void InputDialog(const QString &dialogCaption, const QStringList &prompts, const QStringList &texts,
                 const QStringList &masks, const QList<QChar> &passwordChars, LineList &results)
{
    if (InputForm)
        return;

    const QString caption = dialogCaption.isEmpty() ? ApplicationTitle() : dialogCaption;
    const int rowCount
        = MaxOf({1, static_cast<int>(prompts.size()), static_cast<int>(texts.size()), static_cast<int>(masks.size())});
    InputEdits.clear();
    int editWidth = kMinEditWidth;

    auto form = std::make_unique<InputWindow>();
    InputForm = form.get();
    form->setWindowTitle(caption);

    int rowTop = kMargin;
    for (int i = 0; i < rowCount; ++i) {
        auto *label = new QLabel(form.get());
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setText(TextItem(prompts, i));
        const QSize promptSize = PromptSize(label);
        label->setGeometry(kMargin, rowTop, promptSize.width(), promptSize.height());
        editWidth = MaxOf({editWidth, promptSize.width()});

        auto *edit = new MaskEdit(form.get());
        edit->SetPasswordChar(CharItem(passwordChars, i));
        edit->SetEditMask(TextItem(masks, i));
        edit->SetText(TextItem(texts, i));
        const int editTop = rowTop + promptSize.height() + kMargin;
        edit->setGeometry(kMargin, editTop, kMinEditWidth, edit->sizeHint().height());
        if (!InputEdits.isEmpty())
            QWidget::setTabOrder(InputEdits.last(), edit);
        InputEdits.append(edit);

        rowTop = editTop + edit->height() + kMargin;
    }

    for (MaskEdit *edit : std::as_const(InputEdits))
        edit->resize(editWidth, edit->height());
    const int clientWidth = editWidth + 2 * kMargin;

    auto *ok = new QPushButton(QStringLiteral("OK"), form.get());
    ok->setGeometry(clientWidth / 2 - kButtonWidth - 4, rowTop, kButtonWidth, kButtonHeight);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, ok, InputOkClick);

    auto *cancel = new QPushButton(QStringLiteral("Отмена"), form.get());
    cancel->setGeometry(clientWidth / 2 + 4, rowTop, kButtonWidth, kButtonHeight);
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, cancel, InputCancelClick);

    QWidget::setTabOrder(InputEdits.last(), ok);
    QWidget::setTabOrder(ok, cancel);

    form->setFixedSize(clientWidth, ok->y() + kButtonHeight + kMargin);
    MoveToScreenCenter(form.get());
    InputEdits.first()->setFocus();

    InputState = 2;
    form->exec();

    results.Clear();
    if (InputState == 1)
        for (const MaskEdit *edit : std::as_const(InputEdits))
            results.Add(TrimSpaces(edit->Text()));

    InputEdits.clear();
    InputForm = nullptr;
    form.reset();
}

QString AskText(const QString &caption, const QString &prompt, const QString &text, const QString &mask,
                QChar passwordChar)
{
    LineList answers;
    InputDialog(caption, {prompt}, {text}, {mask}, {passwordChar}, answers);
    return GetLine(answers, 0);
}

QString AskPlayerName()
{
    return AskText(QStringLiteral("Ввод имени"), QStringLiteral("В поле ввода введите Ваше имя:"), QString(),
                   QStringLiteral(">c<ccccccccccccccccc"), QChar());
}
