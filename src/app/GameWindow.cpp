#include "app/GameWindow.h"

#include "dialogs/InputDialog.h"
#include "files/TextHelpers.h"
#include "platform/MessageBox.h"
#include "settings/SettingsFile.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

QFont PixelFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

QLabel *StatusLabel(QWidget *parent, const QColor &color, int top)
{
    auto *label = new QLabel(parent);
    label->setFont(PixelFont(19));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->move(label->x(), top);
    return label;
}

}  // namespace

TForm2::TForm2(const QString &appDir, RandomSource &random, QWidget *parent) : QDialog(parent), game_(*this, random)
{
    // Fixed size with minimise and close boxes, no maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFont(PixelFont(11));

    MainMenu1 = new QMenuBar(this);
    Client = new QWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(Client);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Label1 = new FieldCanvas(Client);
    Label1->SetFieldColor(Qt::white);
    Label2 = StatusLabel(Client, QColor(0, 128, 0), 8);
    Label3 = StatusLabel(Client, QColor(255, 0, 0), 64);
    painter_ = std::make_unique<FieldPainter>(*Label1, *Label2, *Label3, game_);

    Timer1 = new Timer(this, 100, true);
    connect(Timer1, &Timer::OnTimer, this, [this] { game_.Timer1Timer(); });
    connect(Label1, &FieldCanvas::MouseDown, this, [this] { game_.Label1MouseDown(); });

    BuildMenu();
    FormCreate(appDir);
}

void TForm2::BuildMenu()
{
    N1 = MainMenu1->addMenu(QStringLiteral("Игра"));
    N2 = N1->addAction(QStringLiteral("Новая игра"));
    N2->setShortcut(QKeySequence(Qt::Key_F2));
    N1->addSeparator();
    N5 = N1->addAction(QStringLiteral("Параметры..."));
    N5->setShortcut(QKeySequence(Qt::Key_F5));
    N1->addSeparator();
    N14 = N1->addAction(QStringLiteral("Выход"));
    N14->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    N15 = MainMenu1->addMenu(QStringLiteral("Справка"));
    N16 = N15->addAction(QStringLiteral("Вызов справки..."));
    N16->setShortcut(QKeySequence(Qt::Key_F1));

    // The shortcuts must work wherever the focus is in this window, the field included.
    for (QAction *action : {N2, N5, N14, N16}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    connect(N2, &QAction::triggered, this, [this] { game_.N2Click(); });
    connect(N5, &QAction::triggered, this, &TForm2::N5Click);
    connect(N14, &QAction::triggered, this, &TForm2::N14Click);
    connect(N16, &QAction::triggered, this, &TForm2::N16Click);
}

void TForm2::FormCreate(const QString &appDir)
{
    setWindowTitle(ApplicationTitle());
    RebuildSettingsFile(Settings, appDir, ApplicationTitle());
    History.EnsureHistoryLog(appDir);
    SetCaption(*Label2, QStringLiteral("Нет имени игрока!"));
    SetCaption(*Label3, QString());
    game_.PlayerName.clear();
    game_.State = GameState::Welcome;
    const SettingsValues values = ReadSettings(Settings.SettingsLines);
    game_.LaneCount = values.LaneCount;
    game_.BaseInterval = values.BaseInterval;
    SizeField(600, 500);
}

void TForm2::SetDialogs(QDialog *settingsDialog, QDialog *helpWindow)
{
    settingsDialog_ = settingsDialog;
    helpWindow_ = helpWindow;
}

void TForm2::SizeField(int fieldWidth, int fieldHeight)
{
    Label1->setGeometry(0, 0, fieldWidth, fieldHeight);
    Label2->move(fieldWidth + 4, Label2->y());
    Label3->move(Label2->x(), Label3->y());
    Client->setFixedSize(MaxOf({250, fieldWidth}) + 300, MaxOf({120, fieldHeight}));
}

void TForm2::N5Click()
{
    game_.State = GameState::Welcome;
    ShowModalOver(settingsDialog_);
    Label1->Repaint();
}

void TForm2::N16Click()
{
    game_.State = GameState::Welcome;
    ShowModalOver(helpWindow_);
    Label1->Repaint();
}

void TForm2::N14Click()
{
    close();
}

void TForm2::ShowModalOver(QDialog *dialog)
{
    if (dialog)
        dialog->exec();
}

QString TForm2::AskPlayerName()
{
    return ::AskPlayerName();
}

void TForm2::keyPressEvent(QKeyEvent *event)
{
    // The window has no cancel button: Esc must not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
