// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/GameWindow.h"

#include "app/GameMenu.h"
#include "platform/FieldCanvas.h"
#include "platform/KeyPresses.h"
#include "platform/KeyboardHandBack.h"
#include "platform/MessageBox.h"
#include "platform/ScreenCenter.h"
#include "platform/Timer.h"
#include "results/ResultsFile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>

#include <algorithm>

namespace {

QFont pixelFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

QLabel *statusLabel(QWidget *parent, const QString &name, const QColor &color, int top)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(pixelFont(19));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->move(label->x(), top);
    return label;
}

}  // namespace

GameWindow::GameWindow(GameFiles &files, const SettingsValues &values, RandomSource &random, QWidget *parent)
    : QMainWindow(parent),
      m_files(files),
      m_menuBar(new QMenuBar(this)),
      m_client(new QWidget(this)),
      m_field(new FieldCanvas(m_client)),
      m_statusText(statusLabel(m_client, QStringLiteral("statusText"), QColor(0, 128, 0), 8)),
      m_keysText(statusLabel(m_client, QStringLiteral("keysText"), QColor(255, 0, 0), 64)),
      m_gameTimer(new Timer(this, 100, true)),
      m_painter(*m_field, *m_statusText, *m_keysText),
      m_ports(*this, *m_gameTimer, files),
      m_game(m_ports, m_painter, random),
      m_dialogs(*this, files)
{
    // Fixed size with minimise and close boxes, no maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFont(pixelFont(11));

    // What a screen reader says of the window and its parts.
    setAccessibleName(applicationTitle());
    setAccessibleDescription(QStringLiteral("Окно игры"));
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    m_menuBar->setAccessibleName(QStringLiteral("Главное меню"));
    m_client->setObjectName(QStringLiteral("client"));
    // The status texts' green and red were chosen for the light grey of
    // Windows' button face, where the green reads at 4.5:1: a dark desktop
    // palette would leave it at 2.4:1. So the client area keeps that grey;
    // the menu bar follows the desktop.
    QPalette panel = m_client->palette();
    panel.setColor(QPalette::Window, QColor(240, 240, 240));
    m_client->setPalette(panel);
    m_client->setAutoFillBackground(true);
    setMenuBar(m_menuBar);
    setCentralWidget(m_client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_field->setObjectName(QStringLiteral("field"));
    m_field->setAccessibleName(QStringLiteral("Игровое поле"));
    m_statusText->setAccessibleName(QStringLiteral("Состояние игры"));
    m_keysText->setAccessibleName(QStringLiteral("Подсказка по клавишам"));
    m_field->setFieldColor(Qt::white);

    m_ports.setGame(m_game);
    m_gameTimer->setObjectName(QStringLiteral("gameTimer"));
    connect(m_gameTimer, &Timer::timeout, this, [this] { m_game.tick(); });
    connect(m_field, &FieldCanvas::pressed, this, [this] { m_game.press(); });
    // Space is a press on the field too, for a player without a mouse. No
    // control of this window takes Space for itself, and the dialogs are
    // windows of their own.
    connect(new KeyPresses(Qt::Key_Space, *this), &KeyPresses::pressed, this, [this] { m_game.press(); });

    // Each game is recorded as it is played, its lit lanes timed from the
    // paint that showed them.
    m_game.setEvents(&m_recording);
    connect(m_field, &FieldCanvas::painted, &m_recording, [this](const QRegion &region) {
        m_recording.fieldPainted({region.begin(), region.end()});
    });

    const GameMenu menu = buildGameMenu(*m_menuBar, *this);
    connect(menu.newGame, &QAction::triggered, this, [this] { m_game.startNewGame(); });
    connect(menu.settings, &QAction::triggered, this, &GameWindow::showSettings);
    connect(menu.results, &QAction::triggered, this, &GameWindow::showResults);
    connect(menu.exit, &QAction::triggered, this, &GameWindow::close);
    connect(menu.help, &QAction::triggered, this, &GameWindow::showHelp);
    connect(&m_dialogs, &GameDialogs::settingsApplied, this, &GameWindow::applySettings);
    // The field keeps no picture: blank until the next tick draws it again.
    connect(&m_dialogs, &GameDialogs::closed, m_field, &FieldCanvas::wipe);

    setWindowTitle(applicationTitle());
    connect(&m_files.worker(), &FileWorker::failed, this, &GameWindow::showWriteFailure);
    setStatusText(*m_statusText, QStringLiteral("Нет имени игрока!"));
    setStatusText(*m_keysText, QString());
    m_game.applySettings(values.laneCount, values.baseInterval);
    setFieldSize(600, 500);
    // Centred by the program itself, frame included.
    centreWhenShown(this);
}

GameWindow::~GameWindow() = default;

void GameWindow::showWriteFailure(const FileResult &result, const QList<GivenUp> &givenUp)
{
    // Once the window has closed, the program is ending: what is given up
    // then is told on standard error, never in a box over the fade.
    if (!isVisible())
        return;
    const QString text = writeFailureText(result, givenUp);
    // One box at a time: what fails while it is open (a history line, a
    // game's record) is added to it.
    if (m_failureBox) {
        if (!m_failureBox->text().split(u'\n').contains(text.section(u'\n', 0, 0)))
            m_failureBox->setText(m_failureBox->text() + u'\n' + text);
        return;
    }
    m_failureBox = showErrorBox(text, this);
}

// The values are in effect for the run whatever becomes of the file.
void GameWindow::applySettings(qint32 laneCount, qint32 baseInterval)
{
    m_game.applySettings(laneCount, baseInterval);
    m_files.saveSettings(laneCount, baseInterval);
    m_files.logLine(settingsLine(laneCount, baseInterval));
}

void GameWindow::setDialogs(QDialog *settingsDialog, QDialog *helpWindow)
{
    m_dialogs.setDialogs(settingsDialog, helpWindow);
}

void GameWindow::setResults(ResultsFile *results)
{
    disconnect(m_toResults);
    disconnect(m_resultsFailed);
    if (results) {
        m_toResults = connect(&m_recording, &GameRecording::gameRecorded, results, &ResultsFile::record);
        // A game not recorded is told as a history line not written is.
        m_resultsFailed = connect(results, &ResultsFile::failed, this, &GameWindow::showWriteFailure);
    }
    m_dialogs.setResults(results);
}

void GameWindow::setFieldSize(int fieldWidth, int fieldHeight)
{
    m_field->setGeometry(0, 0, fieldWidth, fieldHeight);
    m_statusText->move(fieldWidth + 4, m_statusText->y());
    m_keysText->move(m_statusText->x(), m_keysText->y());
    m_client->setFixedSize(std::max(250, fieldWidth) + 300, std::max(120, fieldHeight));
}

void GameWindow::showSettings()
{
    m_game.returnToWelcome();
    m_dialogs.openSettings(m_game.laneCount(), m_game.baseInterval());
}

void GameWindow::showHelp()
{
    m_game.returnToWelcome();
    m_dialogs.openHelp();
}

void GameWindow::showResults()
{
    if (!m_dialogs.hasResults())
        return;
    // Dropped before the window reads: the dropped game is among its figures,
    // as its record is queued ahead of the reading.
    m_game.returnToWelcome();
    m_dialogs.openResults();
}

void GameWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Before the worker is told to finish: the game goes with the last writes.
    m_game.dropRunningGame();
    // Said once the window has gone from the screen, as the run's end follows.
    QMetaObject::invokeMethod(this, &GameWindow::closed, Qt::QueuedConnection);
}

void GameWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    handKeyboardBackToDialog(this, event);
}
