// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/GameWindow.h"

#include "dialogs/HelpWindow.h"
#include "dialogs/InputDialog.h"
#include "dialogs/ResultsWindow.h"
#include "files/GameFiles.h"
#include "files/TextHelpers.h"
#include "platform/FieldCanvas.h"
#include "platform/MessageBox.h"
#include "platform/ScreenCenter.h"
#include "platform/Timer.h"
#include "results/ResultsFile.h"
#include "settings/SettingsDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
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
      m_painter(*m_field, *m_statusText, *m_keysText, m_game),
      m_game(*this, m_painter, random)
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
    setMenuBar(m_menuBar);
    setCentralWidget(m_client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_field->setObjectName(QStringLiteral("field"));
    m_field->setAccessibleName(QStringLiteral("Игровое поле"));
    m_statusText->setAccessibleName(QStringLiteral("Состояние игры"));
    m_keysText->setAccessibleName(QStringLiteral("Подсказка по клавишам"));
    m_field->setFieldColor(Qt::white);

    m_gameTimer = new Timer(this, 100, true);
    m_gameTimer->setObjectName(QStringLiteral("gameTimer"));
    connect(m_gameTimer, &Timer::timeout, this, &GameWindow::tick);
    connect(m_field, &FieldCanvas::pressed, this, &GameWindow::pressField);
    // The moment the current lane reached the screen, for the reaction times.
    connect(m_field, &FieldCanvas::painted, this, [this](const QRegion &region) {
        const int current = m_game.currentLane();
        if (m_game.state() != GameState::Playing || current < 0 || current >= m_game.lanes().size())
            return;
        const Lane &lane = m_game.lanes()[current];
        if (region.intersects(QRect(lane.left, lane.top, lane.width, lane.height)))
            m_recorder.shown(GameRecorder::Clock::now());
    });

    buildMenu();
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

void GameWindow::buildMenu()
{
    m_gameMenu = m_menuBar->addMenu(QStringLiteral("Игра"));
    m_gameMenu->setObjectName(QStringLiteral("gameMenu"));
    m_gameMenu->setAccessibleName(m_gameMenu->title());
    m_newGameAction = m_gameMenu->addAction(QStringLiteral("Новая игра"));
    m_newGameAction->setObjectName(QStringLiteral("newGameAction"));
    m_newGameAction->setShortcut(QKeySequence(Qt::Key_F2));
    m_gameMenu->addSeparator();
    m_settingsAction = m_gameMenu->addAction(QStringLiteral("Параметры..."));
    m_settingsAction->setObjectName(QStringLiteral("settingsAction"));
    m_settingsAction->setShortcut(QKeySequence(Qt::Key_F5));
    m_resultsAction = m_gameMenu->addAction(QStringLiteral("Результаты..."));
    m_resultsAction->setObjectName(QStringLiteral("resultsAction"));
    m_resultsAction->setShortcut(QKeySequence(Qt::Key_F3));
    m_gameMenu->addSeparator();
    m_exitAction = m_gameMenu->addAction(QStringLiteral("Выход"));
    m_exitAction->setObjectName(QStringLiteral("exitAction"));
    m_exitAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    m_helpMenu = m_menuBar->addMenu(QStringLiteral("Справка"));
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
    m_helpMenu->setAccessibleName(m_helpMenu->title());
    m_helpAction = m_helpMenu->addAction(QStringLiteral("Вызов справки..."));
    m_helpAction->setObjectName(QStringLiteral("helpAction"));
    m_helpAction->setShortcut(QKeySequence(Qt::Key_F1));

    // The shortcuts must work wherever the focus is in this window, the field included.
    for (QAction *action : {m_newGameAction, m_settingsAction, m_resultsAction, m_exitAction, m_helpAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    connect(m_newGameAction, &QAction::triggered, this, &GameWindow::startNewGame);
    connect(m_settingsAction, &QAction::triggered, this, &GameWindow::showSettings);
    connect(m_resultsAction, &QAction::triggered, this, &GameWindow::showResults);
    connect(m_exitAction, &QAction::triggered, this, &GameWindow::close);
    connect(m_helpAction, &QAction::triggered, this, &GameWindow::showHelp);
}

void GameWindow::startNewGame()
{
    dropRunningGame();
    const auto at = GameRecorder::Clock::now();
    m_game.startNewGame();
    m_recorder.start(m_game.playerName(), int(m_game.lanes().size()), m_game.baseInterval(),
                     QDateTime::currentDateTime(), at);
}

void GameWindow::dropRunningGame()
{
    if (m_game.state() == GameState::Playing && m_recorder.isRecording())
        finishRecord(GameOutcome::Dropped, std::nullopt, GameRecorder::Clock::now());
}

void GameWindow::tick()
{
    const bool wasLit = m_game.isLaneLit();
    const bool wasPlaying = m_game.state() == GameState::Playing;
    const auto at = GameRecorder::Clock::now();
    m_game.tick();
    if (wasPlaying && m_game.state() == GameState::Playing && m_game.isLaneLit() != wasLit)
        m_recorder.phaseChanged(at);
}

// The press is timed as it is received, before the game judges it.
void GameWindow::pressField()
{
    const auto at = GameRecorder::Clock::now();
    if (m_game.state() != GameState::Playing) {
        m_game.press();
        return;
    }
    const int lane = m_game.currentLane() + 1;
    m_recorder.press(lane, m_game.stepInterval(), m_game.isLaneLit(), at);
    m_game.press();
    if (m_game.state() == GameState::Victory)
        finishRecord(GameOutcome::Won, std::nullopt, at);
    else if (m_game.state() == GameState::Defeat)
        finishRecord(GameOutcome::Lost, lane, at);
}

void GameWindow::finishRecord(GameOutcome outcome, std::optional<int> lostLane, GameRecorder::Clock::time_point at)
{
    const GameRecord record = m_recorder.finish(outcome, lostLane, at);
    if (m_results)
        m_results->record(record);
}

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
    m_settingsDialog = settingsDialog;
    m_helpWindow = helpWindow;
}

void GameWindow::setResults(ResultsFile *results)
{
    if (m_results)
        disconnect(m_results, &ResultsFile::failed, this, &GameWindow::showWriteFailure);
    m_results = results;
    // A game not recorded is told as a history line not written is.
    if (m_results)
        connect(m_results, &ResultsFile::failed, this, &GameWindow::showWriteFailure);
    // A window made for another file reads that one.
    m_resultsWindow.reset();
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
    dropRunningGame();
    m_game.returnToWelcome();
    if (!m_settingsDialog) {
        m_ownSettingsDialog = std::make_unique<SettingsDialog>(this);
        connect(m_ownSettingsDialog.get(), &SettingsDialog::settingsApplied, this, &GameWindow::applySettings);
        m_settingsDialog = m_ownSettingsDialog.get();
    }
    if (SettingsDialog *dialog = m_ownSettingsDialog.get(); dialog && m_settingsDialog == dialog) {
        // The game's values at once; the file's, which another copy of the
        // program may have changed, as soon as the file thread has read them.
        dialog->setValues(m_game.laneCount(), m_game.baseInterval());
        openDialog(m_settingsDialog);
        m_files.readCurrentSettings(dialog,
                                    [dialog, opening = dialog->opening()](std::optional<SettingsValues> values) {
                                        if (values)
                                            dialog->showFileValues(values->laneCount, values->baseInterval, opening);
                                    });
        return;
    }
    openDialog(m_settingsDialog);
}

void GameWindow::showHelp()
{
    dropRunningGame();
    m_game.returnToWelcome();
    if (!m_helpWindow) {
        m_ownHelpWindow = std::make_unique<HelpWindow>(this);
        m_helpWindow = m_ownHelpWindow.get();
    }
    openDialog(m_helpWindow);
}

void GameWindow::showResults()
{
    if (!m_results)
        return;
    // Dropped before the window reads: the dropped game is among its figures,
    // as its record is queued ahead of the reading.
    dropRunningGame();
    m_game.returnToWelcome();
    if (!m_resultsWindow)
        m_resultsWindow = std::make_unique<ResultsWindow>(*m_results, this);
    openDialog(m_resultsWindow.get());
}

void GameWindow::openDialog(QDialog *dialog)
{
    if (!dialog)
        return;
    // The field keeps no picture: blank until the next tick draws it again.
    connect(dialog, &QDialog::finished, m_field, &FieldCanvas::wipe, Qt::UniqueConnection);
    dialog->open();
}

TickTimer &GameWindow::gameTimer()
{
    return *m_gameTimer;
}

void GameWindow::askPlayerName()
{
    InputDialog *prompt = ::askPlayerName(this);
    // Only one prompt is open at a time in the program; a second window's
    // question then goes without an answer, as a cancelled prompt does.
    if (!prompt) {
        m_game.takePlayerName(QString());
        return;
    }
    connect(prompt, &InputDialog::answered, this,
            [this](const QStringList &answers) { m_game.takePlayerName(answers.value(0)); });
}

// Each line is made now, with the time of the event, and written on the
// file thread, however long the disk or the lock takes.
void GameWindow::logPlayer(const QString &name)
{
    m_files.logLine(playerLine(name, nowText()));
}

void GameWindow::logVictory()
{
    m_files.logLine(victoryLine());
}

void GameWindow::logDefeat(int number)
{
    m_files.logLine(defeatLine(number));
}

void GameWindow::keyPressEvent(QKeyEvent *event)
{
    // Space is a press on the field, for a player without a mouse. Held down
    // it is one press, as a held mouse button is. No control of this window
    // takes Space for itself, and the dialogs are windows of their own.
    if (event->key() == Qt::Key_Space) {
        event->accept();
        if (!event->isAutoRepeat() && !isUnmarkedRepeat(*event))
            pressField();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void GameWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Before the worker is told to finish: the game goes with the last writes.
    dropRunningGame();
    // Said once the window has gone from the screen, as the run's end follows.
    QMetaObject::invokeMethod(this, &GameWindow::closed, Qt::QueuedConnection);
}

void GameWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A click on this window while one of its dialogs is open: Wayland's
    // compositors give it the keyboard, where the dialog blocks every key,
    // and the player's typing would go nowhere until they clicked the
    // dialog. So the dialog asks for the keyboard back, once the click has
    // been handled: Qt asks for this window's activation in the same turn,
    // and the compositor grants the later request. X11's window managers
    // keep the keyboard with the dialog themselves, and a second request
    // there only races theirs.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()
        && QGuiApplication::platformName() != QLatin1String("xcb")) {
        QMetaObject::invokeMethod(
            this,
            [] {
                if (QWidget *dialog = QApplication::activeModalWidget(); dialog && !dialog->isActiveWindow())
                    dialog->activateWindow();
            },
            Qt::QueuedConnection);
    }
}

void GameWindow::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        m_spaceReleasedAt = event->timestamp();
        event->accept();
        return;
    }
    QMainWindow::keyReleaseEvent(event);
}

// X sends a held key's repeats as a release and a press of the same moment.
// Qt marks them as repeats only when the press is already queued behind the
// release, which on a loaded machine it often is not yet. No hand lets go
// of a key and presses it again within the same millisecond. An event
// without a time (0) is never taken for a repeat.
bool GameWindow::isUnmarkedRepeat(const QKeyEvent &press) const
{
    return press.timestamp() != 0 && press.timestamp() == m_spaceReleasedAt;
}
