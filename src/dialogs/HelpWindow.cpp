#include "dialogs/HelpWindow.h"

#include "platform/DialogKeys.h"
#include "platform/MessageBox.h"
#include "platform/ScreenCenter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 500;
constexpr int kClientHeight = 399;
constexpr int kMemoWidth = 404;
constexpr int kPictureSize = 80;

// The fixed texts of the "Авторские права" block.
const QString kAuthor = QStringLiteral("(C) Мастерская «Светлячок», 2012");
const QString kMail1 = QStringLiteral("migunok@example.org");
const QString kMail2 = QStringLiteral("svetlyachok@example.org");
const QString kSite = QStringLiteral("https://www.example.org/migunok");

}  // namespace

QString HelpText(const QString &title)
{
    const QStringList lines = {
        QStringLiteral("Игра \"%1\"").arg(title),
        QString(),
        QStringLiteral("Цель игры:"),
        QStringLiteral("Успеть щёлкнуть мышью, пока мигающая полоса горит синим, и так окрасить в "
                       "зелёный цвет все полосы игрового поля, от нижней до самой верхней."),
        QString(),
        QStringLiteral("Правила игры:"),
        QStringLiteral("Новая игра начинается клавишей F2 (пункт меню «Новая игра»). Игровое поле "
                       "разделено на горизонтальные полосы; первой начинает мигать синим самая нижняя "
                       "из них. Нажмите любую кнопку мыши в любом месте поля, пока мигающая полоса "
                       "горит синим, — полоса станет зелёной, а мигание перейдёт на полосу выше и "
                       "немного ускорится. Если нажать, когда полоса погасла, она станет красной, и "
                       "игра проиграна. Когда зелёными станут все полосы, Вы победили. Клавиша F5 "
                       "открывает параметры игры: в них задаются количество полос (от 3 до 12) и "
                       "начальная задержка мигания (от 10 до 500 миллисекунд), а можно выбрать и "
                       "задержку в случайном порядке. Новые параметры действуют со следующей игры. "
                       "Клавиша F1 открывает эту справку."),
        QString(),
        QStringLiteral("Авторские права:"),
        kAuthor,
        QStringLiteral("E-mail: %1, %2").arg(kMail1, kMail2),
        QStringLiteral("Сайт: %1").arg(kSite),
        QString(),
        QStringLiteral("Свойства этой программы:"),
        QStringLiteral("Дата создания: 05.03.2012"),
        QStringLiteral("Дата последнего изменения: 19.03.2012"),
    };
    return lines.join(u'\n');
}

QPixmap HelpPicture()
{
    // A small playing field: green lanes already taken, the blue one blinking
    // above them and the dark ones still waiting.
    QPixmap picture(kPictureSize, kPictureSize);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    const QColor fills[] = {Qt::white, Qt::white, QColor(0, 0, 255), QColor(0, 255, 0), QColor(0, 255, 0)};
    constexpr int kLaneHeight = 14;
    constexpr int kGap = 2;
    int top = 4;
    for (const QColor &fill : fills) {
        const QRect lane(6, top, kPictureSize - 12, kLaneHeight);
        painter.fillRect(lane, fill);
        painter.setPen(Qt::black);
        painter.drawRect(lane.adjusted(0, 0, -1, -1));
        top += kLaneHeight + kGap;
    }
    painter.setPen(QColor(0, 128, 0));
    painter.drawRect(0, 0, kPictureSize - 1, kPictureSize - 1);
    return picture;
}

TForm4::TForm4(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    setFont(windowFont);

    Image1 = new QLabel(this);
    Image1->setPixmap(HelpPicture());
    Image1->setGeometry(8, 8, kPictureSize, kPictureSize);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(kClientWidth - kMemoWidth, 0, kMemoWidth, kClientHeight);
    QFont memoFont = font();
    memoFont.setPixelSize(16);
    memoFont.setBold(true);
    Memo1->setFont(memoFont);
    Memo1->setReadOnly(true);
    // Read-only, yet the reader may still select with the keyboard and copy.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setTabChangesFocus(true);

    Button1 = new QPushButton(QStringLiteral("Понятно!"), this);
    Button1->setGeometry(8, 368, 81, 25);
    Button1->setToolTip(QStringLiteral("То же самое, что и кнопка \"OK\""));
    Button1->setToolTipDuration(1000000);
    Button1->setAutoDefault(false);
    Button1->setDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);

    setTabOrder(Memo1, Button1);
    Memo1->setFocus();

    FormCreate();
    MoveToScreenCenter(this);
}

void TForm4::FormCreate()
{
    setWindowTitle(QStringLiteral("Справка по программе \"%1\"").arg(ApplicationTitle()));
    Memo1->setPlainText(HelpText(ApplicationTitle()));
}

void TForm4::Button1Click()
{
    close();
}

void TForm4::keyPressEvent(QKeyEvent *event)
{
    if (!HandleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}
