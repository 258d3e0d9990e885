// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/ResultsWindow.h"

#include "dialogs/ReactionPlot.h"
#include "platform/MessageBox.h"
#include "results/ResultsFile.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>
#include <utility>

namespace {

const QString kLoadingText = QStringLiteral("Загрузка…");

QString reactionText(const std::optional<qint64> &microseconds)
{
    if (!microseconds)
        return QString();
    return QLocale(QLocale::Russian).toString(double(*microseconds) / 1000.0, 'f', 1);
}

QString numberText(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QString();
}

QString delayText(const std::optional<int> &delayMs)
{
    if (!delayMs)
        return QString();
    return *delayMs == 0 ? QStringLiteral("случайная") : QString::number(*delayMs);
}

QString outcomeText(GameOutcome outcome)
{
    switch (outcome) {
    case GameOutcome::Won: return QStringLiteral("победа");
    case GameOutcome::Lost: return QStringLiteral("поражение");
    case GameOutcome::Dropped: break;
    }
    return QStringLiteral("прервана");
}

QString startedText(const StoredGame &game)
{
    // In the time and offset the game was played in, as the history log has it.
    return game.game.started.isValid() ? game.game.started.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
                                       : game.startedText;
}

QTableView *makeTable(QWidget *parent, const QString &objectName, const QString &accessibleName)
{
    auto *table = new QTableView(parent);
    table->setObjectName(objectName);
    table->setAccessibleName(accessibleName);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the next control; the arrows move within it.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    // The columns fit the rows in sight (fitColumns()), not every row the
    // table has: a hidden view sized to its contents reads all its rows.
    table->horizontalHeader()->setResizeContentsPrecision(0);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

void fitColumns(QTableView *table)
{
    if (table->isVisible())
        table->resizeColumnsToContents();
}

}  // namespace

ResultsWindow::ResultsWindow(ResultsFile &results, QWidget *parent) : QDialog(parent), m_results(results)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Результаты"));
    setAccessibleDescription(QStringLiteral("Результаты игроков, личные рекорды и сыгранные игры"));
    resize(760, 460);

    m_statusText = new QLabel(kLoadingText, this);
    m_statusText->setObjectName(QStringLiteral("statusText"));
    m_statusText->setAccessibleName(QStringLiteral("Состояние"));
    m_statusText->setWordWrap(true);
    m_statusText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setAccessibleName(QStringLiteral("Таблицы результатов"));
    m_playersTable = makeTable(m_tabs, QStringLiteral("playersTable"), QStringLiteral("Игроки"));
    m_playersModel
        = makeModel(ResultsView::Players,
                    {QStringLiteral("Игрок"), QStringLiteral("Игр"), QStringLiteral("Побед"),
                     QStringLiteral("Доля побед, %"), QStringLiteral("Серия побед"), QStringLiteral("Лучшая серия"),
                     QStringLiteral("Медиана реакции, мс"), QStringLiteral("Лучшая реакция, мс")});
    m_playersTable->setModel(m_playersModel);
    m_bestsTable = makeTable(m_tabs, QStringLiteral("bestsTable"), QStringLiteral("Личные рекорды"));
    m_bestsModel = makeModel(ResultsView::Bests,
                             {QStringLiteral("Игрок"), QStringLiteral("Полос"), QStringLiteral("Задержка, мс"),
                              QStringLiteral("Медиана реакции, мс"), QStringLiteral("Дата")});
    m_bestsTable->setModel(m_bestsModel);
    m_gamesTable = makeTable(m_tabs, QStringLiteral("gamesTable"), QStringLiteral("Игры"));
    m_gamesModel = makeModel(ResultsView::Games,
                             {QStringLiteral("Дата"), QStringLiteral("Игрок"), QStringLiteral("Полос"),
                              QStringLiteral("Задержка, мс"), QStringLiteral("Итог"), QStringLiteral("Пройдено полос"),
                              QStringLiteral("Полоса проигрыша"), QStringLiteral("Длительность, мс"),
                              QStringLiteral("Медиана реакции, мс"), QStringLiteral("Лучшая реакция, мс")});
    m_gamesTable->setModel(m_gamesModel);
    m_tabs->addTab(m_playersTable, QStringLiteral("&Игроки"));
    m_tabs->addTab(m_bestsTable, QStringLiteral("&Личные рекорды"));
    m_tabs->addTab(m_gamesTable, QStringLiteral("И&гры"));
    m_plot = new ReactionPlot(m_tabs);
    m_plot->setObjectName(QStringLiteral("plot"));
    m_tabs->addTab(m_plot, QStringLiteral("Г&рафик"));

    m_removeButton = new QPushButton(QStringLiteral("&Удалить результаты игрока…"), this);
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    m_removeButton->setAccessibleName(QStringLiteral("Удалить результаты игрока"));
    m_exportButton = new QPushButton(QStringLiteral("&Экспорт CSV…"), this);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportButton->setAccessibleName(QStringLiteral("Экспорт CSV"));
    m_closeButton = new QPushButton(QStringLiteral("&Закрыть"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAccessibleName(QStringLiteral("Закрыть"));
    // Enter in a table closes the window, never removes anything.
    for (QPushButton *button : {m_removeButton, m_exportButton})
        button->setAutoDefault(false);
    m_closeButton->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_removeButton);
    buttons->addWidget(m_exportButton);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_statusText);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_removeButton, &QPushButton::clicked, this, &ResultsWindow::askToRemovePlayer);
    connect(m_exportButton, &QPushButton::clicked, this, &ResultsWindow::askForExportFile);
    connect(m_playersTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { takeChosenRow(); });
    // A row chosen before it was read is the player's once it is.
    connect(m_playersModel, &ResultsTableModel::rowsArrived, this, [this] {
        if (m_chosenPlayer.isEmpty())
            takeChosenRow();
    });
    // Each table fits the rows in sight once it shows them.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (auto *table = qobject_cast<QTableView *>(m_tabs->currentWidget()))
            fitColumns(table);
    });
    for (auto [table, model] : {std::pair {m_playersTable, m_playersModel}, std::pair {m_bestsTable, m_bestsModel},
                                std::pair {m_gamesTable, m_gamesModel}})
        connect(model, &ResultsTableModel::rowsArrived, table, [table = table] { fitColumns(table); });
    // The history log's games come in on the file thread at the first start.
    connect(&m_results, &ResultsFile::importProgress, this, &ResultsWindow::showImportProgress);
    connect(&m_results, &ResultsFile::importFinished, this, [this] {
        if (isVisible())
            reload();
    });
    m_tabs->hide();
    updateButtons();
}

void ResultsWindow::open()
{
    reload();
    m_focusTables = true;
    QDialog::open();
}

void ResultsWindow::reload()
{
    ++m_generation;
    m_loaded = false;
    m_tabs->hide();
    showStatus(kLoadingText);
    updateButtons();
    m_results.loadFirstView(m_chosenPlayer, ResultsTableModel::kPageRows, kNewestGames, this,
                            [this, generation = m_generation](const FileResult &result, const ResultsFirstView &view) {
                                if (generation == m_generation)
                                    showFirstView(result, view);
                            });
}

ResultsTableModel *ResultsWindow::makeModel(ResultsView view, const QStringList &headers)
{
    auto *model = new ResultsTableModel(headers, this);
    // Asked for as the view shows rows not held; read on the file thread.
    model->setFetch([this, model, view](quint64 generation, int first, int count) {
        m_results.loadPage(view, first, count, kNewestGames, this,
                           [this, model, view, generation, first](const FileResult &result, const ResultsPage &page) {
                               if (result)
                                   model->setPage(generation, first, rowsOf(view, page));
                               else
                                   model->pageFailed(generation, first);
                           });
    });
    return model;
}

void ResultsWindow::showStatus(const QString &text)
{
    m_status = text;
    showImportProgress();
}

void ResultsWindow::showImportProgress()
{
    QString text = m_status;
    if (const ResultsFile::ImportStatus import = m_results.importStatus(); import.running) {
        QString progress = import.total > 0
            ? QStringLiteral("Перенос истории игр: %1 %.").arg(import.done * 100 / import.total)
            : QStringLiteral("Перенос истории игр…");
        if (m_loaded)
            progress += QStringLiteral(" Показаны игры, перенесённые до сих пор.");
        if (text == kLoadingText)
            text += u' ' + progress;
        else
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + progress;
    }
    m_statusText->setText(text);
    // A screen reader gives the label's name, "Состояние", and then this.
    m_statusText->setAccessibleDescription(text);
    m_statusText->setVisible(!text.isEmpty());
}

void ResultsWindow::showFailure(const FileResult &result)
{
    const QString path = result.path().isEmpty() ? m_results.path() : result.path();
    showStatus(QStringLiteral("Результаты не прочитаны: %1\nФайл: %2")
                   .arg(result.errorString(), QDir::toNativeSeparators(path)));
}

QList<ResultsTableModel::Row> ResultsWindow::rowsOf(ResultsView view, const ResultsPage &page) const
{
    QList<ResultsTableModel::Row> rows;
    switch (view) {
    case ResultsView::Players:
        for (const PlayerSummary &player : page.players)
            rows.append(
                {{player.player, QString::number(player.games), QString::number(player.wins),
                  player.wins + player.losses > 0 ? QLocale(QLocale::Russian).toString(player.winRate * 100, 'f', 1)
                                                  : QString(),
                  QString::number(player.currentStreak), QString::number(player.longestStreak),
                  reactionText(player.medianReactionUs), reactionText(player.bestReactionUs)},
                 {}});
        break;
    case ResultsView::Bests:
        // The newest game's row stands out where it set a new best.
        for (const PersonalBest &best : page.bests)
            rows.append({{best.player, numberText(best.lanes), delayText(best.game.game.startDelayMs),
                          reactionText(best.game.medianReactionUs), startedText(best.game)},
                         best.game.id == m_newestGameId ? QStringLiteral("Новый рекорд") : QString()});
        break;
    case ResultsView::Games:
        for (const StoredGame &stored : page.games) {
            const GameRecord &game = stored.game;
            rows.append({{startedText(stored), game.player, numberText(game.lanes), delayText(game.startDelayMs),
                          outcomeText(game.outcome), numberText(game.lanesClimbed), numberText(game.lostLane),
                          game.durationMs ? QString::number(*game.durationMs) : QString(),
                          reactionText(stored.medianReactionUs), reactionText(stored.bestReactionUs)},
                         {}});
        }
        break;
    }
    return rows;
}

void ResultsWindow::showFirstView(const FileResult &result, const ResultsFirstView &view)
{
    const QString note = std::exchange(m_note, QString());
    if (!result) {
        m_tabs->hide();
        showFailure(result);
        updateButtons();
        emit loaded();
        return;
    }
    m_loaded = true;
    m_newestGameId = view.newestGameId;
    const auto rows = [](qint64 count) { return int(std::min<qint64>(count, std::numeric_limits<int>::max())); };
    {
        // The plot is asked for once, below, not again for the row chosen here.
        const QSignalBlocker quiet(m_playersTable->selectionModel());
        m_playersModel->reset(rows(view.players), 0, rowsOf(ResultsView::Players, view.playersPage));
        m_bestsModel->reset(rows(view.bests), 0, rowsOf(ResultsView::Bests, view.bestsPage));
        m_gamesModel->reset(rows(view.games), 0, rowsOf(ResultsView::Games, view.gamesPage));
        // The player chosen before stays chosen while there; else the first.
        const int chosenRow = view.chosenRow >= 0 ? rows(view.chosenRow) : 0;
        if (chosenRow < m_playersModel->rowCount()) {
            m_playersTable->selectRow(chosenRow);
            m_playersTable->scrollTo(m_playersModel->index(chosenRow, 0));
            if (view.chosenRow < 0)
                m_chosenPlayer = m_playersModel->cell(chosenRow, 0);
        } else {
            m_chosenPlayer.clear();
        }
    }

    if (!note.isEmpty())
        showStatus(note);
    else if (const FileResult readOnly = m_results.readOnlyReason(); !readOnly)
        showStatus(QStringLiteral("Новые игры в этот файл не записываются: %1.").arg(readOnly.errorString()));
    else if (view.players == 0)
        showStatus(QStringLiteral("Ещё не сыграно ни одной игры."));
    else
        showStatus(QString());
    m_tabs->show();
    for (QTableView *table : {m_playersTable, m_bestsTable, m_gamesTable})
        fitColumns(table);
    // Opened from the keyboard, the arrows go straight to the players.
    if (std::exchange(m_focusTables, false))
        m_tabs->currentWidget()->setFocus();
    updateButtons();
    loadChosenPlayer();
}

void ResultsWindow::takeChosenRow()
{
    const QModelIndexList chosen = m_playersTable->selectionModel()->selectedRows();
    const QString player = chosen.isEmpty() ? QString() : m_playersModel->cell(chosen.front().row(), 0);
    if (player == m_chosenPlayer)
        return;
    m_chosenPlayer = player;
    updateButtons();
    loadChosenPlayer();
}

void ResultsWindow::loadChosenPlayer()
{
    const QString player = chosenPlayer();
    ++m_plotGeneration;
    if (player.isEmpty()) {
        m_plot->clear(QStringLiteral("Выберите игрока на вкладке «Игроки»."));
        if (m_loaded)
            emit loaded();
        return;
    }
    m_plot->clear(kLoadingText);
    m_results.loadPlayer(
        player, this,
        [this, player, generation = m_plotGeneration](const FileResult &result, const PlayerDetail &detail) {
            if (generation != m_plotGeneration)
                return;
            if (result)
                m_plot->setDetail(player, detail);
            else
                m_plot->clear(QStringLiteral("Результаты не прочитаны: %1\nФайл: %2")
                                  .arg(result.errorString(), QDir::toNativeSeparators(result.path())));
            emit loaded();
        });
}

QString ResultsWindow::chosenPlayer() const
{
    return m_loaded ? m_chosenPlayer : QString();
}

void ResultsWindow::updateButtons()
{
    m_removeButton->setEnabled(m_loaded && !chosenPlayer().isEmpty());
    m_exportButton->setEnabled(m_loaded);
}

void ResultsWindow::askToRemovePlayer()
{
    const QString player = chosenPlayer();
    if (player.isEmpty())
        return;
    auto *box = new QMessageBox(QMessageBox::Question, windowTitle(),
                                QStringLiteral("Удалить все результаты игрока «%1»?\n"
                                               "Журнал истории останется как есть.")
                                    .arg(player),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("removeQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *remove = box->addButton(QStringLiteral("Удалить"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("confirmRemoveButton"));
    QPushButton *keep = box->addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("cancelRemoveButton"));
    // Removing is never what Enter or Esc does.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    connect(box, &QMessageBox::finished, this, [this, box, remove, player] {
        if (box->clickedButton() == remove)
            removePlayer(player);
    });
    box->open();
}

void ResultsWindow::removePlayer(const QString &player)
{
    ++m_generation;
    m_loaded = false;
    m_tabs->hide();
    showStatus(kLoadingText);
    updateButtons();
    m_results.removePlayer(player, this, [this, player](const FileResult &result, int removed) {
        m_note = result ? QStringLiteral("Удалены результаты игрока «%1»: игр %2.").arg(player).arg(removed)
                        : QStringLiteral("Результаты игрока «%1» не удалены: %2\nФайл: %3")
                              .arg(player, result.errorString(), QDir::toNativeSeparators(result.path()));
        reload();
    });
}

void ResultsWindow::askForExportFile()
{
    auto *dialog = new QFileDialog(this, QStringLiteral("Экспорт CSV"));
    dialog->setObjectName(QStringLiteral("exportFileDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("CSV (*.csv)"));
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->selectFile(QStringLiteral("Результаты.csv"));
    connect(dialog, &QFileDialog::fileSelected, this, &ResultsWindow::exportGames);
    dialog->open();
}

void ResultsWindow::exportGames(const QString &target)
{
    m_exportButton->setEnabled(false);
    m_results.exportCsv(ResultsTable::Games, target, this, [this, target](const FileResult &result) {
        updateButtons();
        showStatus(result ? QStringLiteral("Игры сохранены в файл %1.").arg(QDir::toNativeSeparators(target))
                          : QStringLiteral("Игры не сохранены: %1\nФайл: %2")
                                .arg(result.errorString(), QDir::toNativeSeparators(result.path())));
    });
}
