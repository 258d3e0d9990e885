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
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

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

QTableWidget *makeTable(QWidget *parent, const QString &objectName, const QString &accessibleName,
                        const QStringList &headers)
{
    auto *table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(objectName);
    table->setAccessibleName(accessibleName);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the next control; the arrows move within it.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

void fillRow(QTableWidget *table, int row, const QStringList &cells)
{
    for (int column = 0; column < cells.size(); ++column) {
        auto *item = new QTableWidgetItem(cells.at(column));
        // Figures line up on the right, names, dates and words on the left.
        bool isNumber = false;
        QLocale(QLocale::Russian).toDouble(cells.at(column), &isNumber);
        item->setTextAlignment((isNumber ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        table->setItem(row, column, item);
    }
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
    m_playersTable
        = makeTable(m_tabs, QStringLiteral("playersTable"), QStringLiteral("Игроки"),
                    {QStringLiteral("Игрок"), QStringLiteral("Игр"), QStringLiteral("Побед"),
                     QStringLiteral("Доля побед, %"), QStringLiteral("Серия побед"), QStringLiteral("Лучшая серия"),
                     QStringLiteral("Медиана реакции, мс"), QStringLiteral("Лучшая реакция, мс")});
    m_bestsTable = makeTable(m_tabs, QStringLiteral("bestsTable"), QStringLiteral("Личные рекорды"),
                             {QStringLiteral("Игрок"), QStringLiteral("Полос"), QStringLiteral("Задержка, мс"),
                              QStringLiteral("Медиана реакции, мс"), QStringLiteral("Дата")});
    m_gamesTable = makeTable(m_tabs, QStringLiteral("gamesTable"), QStringLiteral("Игры"),
                             {QStringLiteral("Дата"), QStringLiteral("Игрок"), QStringLiteral("Полос"),
                              QStringLiteral("Задержка, мс"), QStringLiteral("Итог"), QStringLiteral("Пройдено полос"),
                              QStringLiteral("Полоса проигрыша"), QStringLiteral("Длительность, мс"),
                              QStringLiteral("Медиана реакции, мс"), QStringLiteral("Лучшая реакция, мс")});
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
    connect(m_playersTable, &QTableWidget::itemSelectionChanged, this, [this] {
        updateButtons();
        loadChosenPlayer();
    });
    // The history log's games come in on the file thread at the first start.
    connect(&m_results, &ResultsFile::importProgress, this, [this](qint64 done, qint64 total) {
        if (!m_loaded && total > 0)
            showStatus(QStringLiteral("%1 Перенос истории игр: %2 %.").arg(kLoadingText).arg(done * 100 / total));
    });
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
    m_results.loadOverview(
        kNewestGames, this,
        [this, generation = m_generation](const FileResult &result, const ResultsOverview &overview) {
            if (generation == m_generation)
                showOverview(result, overview);
        });
}

void ResultsWindow::showStatus(const QString &text)
{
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

void ResultsWindow::showOverview(const FileResult &result, const ResultsOverview &overview)
{
    const QString chosen = chosenPlayer();
    const QString note = std::exchange(m_note, QString());
    if (!result) {
        m_tabs->hide();
        showFailure(result);
        updateButtons();
        emit loaded();
        return;
    }
    m_loaded = true;

    m_playersTable->setRowCount(int(overview.players.size()));
    for (int row = 0; row < overview.players.size(); ++row) {
        const PlayerSummary &player = overview.players.at(row);
        fillRow(m_playersTable, row,
                {player.player, QString::number(player.games), QString::number(player.wins),
                 player.wins + player.losses > 0 ? QLocale(QLocale::Russian).toString(player.winRate * 100, 'f', 1)
                                                 : QString(),
                 QString::number(player.currentStreak), QString::number(player.longestStreak),
                 reactionText(player.medianReactionUs), reactionText(player.bestReactionUs)});
    }

    // The newest game's row stands out where it set a new best.
    const qint64 newestId = overview.newestGames.isEmpty() ? -1 : overview.newestGames.front().id;
    m_bestsTable->setRowCount(int(overview.bests.size()));
    for (int row = 0; row < overview.bests.size(); ++row) {
        const PersonalBest &best = overview.bests.at(row);
        fillRow(m_bestsTable, row,
                {best.player, numberText(best.lanes), delayText(best.game.game.startDelayMs),
                 reactionText(best.game.medianReactionUs), startedText(best.game)});
        if (best.game.id == newestId) {
            for (int column = 0; column < m_bestsTable->columnCount(); ++column) {
                QTableWidgetItem *item = m_bestsTable->item(row, column);
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
                item->setBackground(palette().color(QPalette::AlternateBase));
                item->setToolTip(QStringLiteral("Новый рекорд"));
            }
        }
    }

    m_gamesTable->setRowCount(int(overview.newestGames.size()));
    for (int row = 0; row < overview.newestGames.size(); ++row) {
        const StoredGame &stored = overview.newestGames.at(row);
        const GameRecord &game = stored.game;
        fillRow(m_gamesTable, row,
                {startedText(stored), game.player, numberText(game.lanes), delayText(game.startDelayMs),
                 outcomeText(game.outcome), numberText(game.lanesClimbed), numberText(game.lostLane),
                 game.durationMs ? QString::number(*game.durationMs) : QString(), reactionText(stored.medianReactionUs),
                 reactionText(stored.bestReactionUs)});
    }

    {
        // The plot is asked for once, below, not again for each row chosen here.
        const QSignalBlocker quiet(m_playersTable);
        for (int row = 0; row < m_playersTable->rowCount(); ++row)
            if (m_playersTable->item(row, 0)->text() == chosen)
                m_playersTable->selectRow(row);
        if (chosenPlayer().isEmpty() && m_playersTable->rowCount() > 0)
            m_playersTable->selectRow(0);
    }

    if (!note.isEmpty())
        showStatus(note);
    else if (const FileResult readOnly = m_results.readOnlyReason(); !readOnly)
        showStatus(QStringLiteral("Новые игры в этот файл не записываются: %1.").arg(readOnly.errorString()));
    else if (overview.players.isEmpty())
        showStatus(QStringLiteral("Ещё не сыграно ни одной игры."));
    else
        showStatus(QString());
    m_tabs->show();
    // Opened from the keyboard, the arrows go straight to the players.
    if (std::exchange(m_focusTables, false))
        m_tabs->currentWidget()->setFocus();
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
    const QList<QTableWidgetItem *> chosen = m_playersTable->selectedItems();
    if (chosen.isEmpty() || !m_loaded)
        return QString();
    return m_playersTable->item(chosen.front()->row(), 0)->text();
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
