// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/ResultsWindow.h"

#include "dialogs/ReactionCharts.h"
#include "platform/MessageBox.h"
#include "platform/ScreenCenter.h"
#include "results/GameRecorder.h"
#include "results/ResultsFile.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>
#include <utility>

namespace {

// Shows players, records, games and one player's charts in a dialog, all read through ResultsFile
// with answers that arrive in callbacks. reload() hides the tabs and asks for a first view,
// showFirstView() fills the tables from it, and the models ask for further pages as rows come into
// sight. Separate generation counters for the first view, the records and the charts let a
// callback drop an answer that a newer request has overtaken. While m_loaded is false no player
// counts as chosen and the buttons that need data are disabled.
const QString kLoadingText = QStringLiteral("Загрузка…");

// A missing time leaves the cell empty, so it cannot be taken for a time of 0. 250400 microseconds
// read "250,4".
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
    // A stored delay of 0 stands for a random one and is shown as a word, not as a figure.
    return *delayMs == 0 ? QStringLiteral("случайная") : QString::number(*delayMs);
}

QString outcomeText(GameOutcome outcome)
{
    // Dropped leaves the switch for the text below it, which also serves as the result for a value
    // outside the three cases.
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

// The table comes without a model. makeModel() must give it one before anything connects to its
// selection model, which does not exist until then.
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
    // A name too long for its column ends in "…" on its one line, rather
    // than breaking into lines the row's height cuts off.
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->verticalHeader()->hide();
    // The columns fit the rows in sight (fitColumns()), not every row the
    // table has: a hidden view sized to its contents reads all its rows.
    table->horizontalHeader()->setResizeContentsPrecision(0);
    // A header of two lines, where it has them, takes two lines' height.
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    return table;
}

// Room a cell leaves beside its text (the focus frame's margins and the
// grid line), as QTableView sizes a column to its contents.
int cellMargin(const QWidget *view)
{
    // With a focus margin of 3 pixels this is 2 * 3 + 2 = 8.
    return 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 2;
}

// The narrowest a name is cut to before the table scrolls sideways: the
// first letters of a name and the ellipsis.
constexpr int kNameLetters = 8;
// The width the names' column is given beside the others when the window
// sizes itself.
constexpr int kNameRoomLetters = 16;
// The window's height, where the window it belongs to is taller, and how
// much lower than that window it is; its least width, which the columns
// may ask to be more.
constexpr int kHeight = 520;
constexpr int kRoomInOwner = 20;
constexpr int kLeastWidth = 760;

}  // namespace

// Builds the controls but reads no results; open() starts the first read. The tabs stay hidden
// until there is something to put in them.
ResultsWindow::ResultsWindow(ResultsFile &results, QWidget *parent) : QDialog(parent), m_results(results)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Результаты"));
    setAccessibleDescription(QStringLiteral("Результаты игроков, рекорды и сыгранные игры"));
    m_statusText = new QLabel(kLoadingText, this);
    m_statusText->setObjectName(QStringLiteral("statusText"));
    m_statusText->setAccessibleName(QStringLiteral("Состояние"));
    m_statusText->setWordWrap(true);
    // Lets the player select and copy the text, such as the path of a file that could not be read,
    // by mouse or keyboard.
    m_statusText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setAccessibleName(QStringLiteral("Таблицы результатов"));
    const QString name = QStringLiteral("Игрок");
    // Sample texts as wide as a column is expected to need. widthForColumns() measures them before
    // any row is read; they are not put into the tables.
    const QString reaction = QStringLiteral("1000,0");
    const QString count = QStringLiteral("100000");
    const QString date = QStringLiteral("00.00.0000 00:00:00");
    m_playersTable = makeTable(m_tabs, QStringLiteral("playersTable"), QStringLiteral("Игроки"));
    // The columns must stand in the order in which rowsOf() lists a player's cells, since the
    // model finds a cell by its index alone. The last argument is the index of the names' column,
    // which gives up or takes in width. The same holds for the two tables below.
    m_playersModel = makeModel(ResultsView::Players, m_playersTable,
                               {{name, name},
                                {QStringLiteral("Игр"), count},
                                {QStringLiteral("Побед"), count},
                                {QStringLiteral("Доля\nпобед, %"), QStringLiteral("100,0")},
                                {QStringLiteral("Серия\nпобед"), count},
                                {QStringLiteral("Лучшая\nсерия"), count},
                                {QStringLiteral("Медиана\nреакции, мс"), reaction},
                                {QStringLiteral("Лучшая\nреакция, мс"), reaction}},
                               0);

    // The records: a page per lane count, chosen above the table.
    m_recordsPage = new QWidget(m_tabs);
    m_recordsPage->setObjectName(QStringLiteral("recordsPage"));
    m_recordLanesChoice = new QComboBox(m_recordsPage);
    m_recordLanesChoice->setObjectName(QStringLiteral("recordLanes"));
    m_recordLanesChoice->setAccessibleName(QStringLiteral("Число полос"));
    auto *lanesLabel = new QLabel(QStringLiteral("Число &полос:"), m_recordsPage);
    // The label's shortcut letter moves the focus to the combo box, which has no text of its own
    // to carry one.
    lanesLabel->setBuddy(m_recordLanesChoice);
    // The figure in the note comes from the constant itself, so the text follows when that is
    // changed.
    auto *recordsNote = new QLabel(QStringLiteral("Лучшая чистая победа каждого игрока при каждой задержке: "
                                                  "каждое попадание — реакция не раньше чем через %1 мс после того, "
                                                  "как полоса загорелась на экране.")
                                       .arg(kReactionFloor.count()),
                                   m_recordsPage);
    recordsNote->setObjectName(QStringLiteral("recordsNote"));
    recordsNote->setWordWrap(true);
    m_recordsTable = makeTable(m_recordsPage, QStringLiteral("recordsTable"), QStringLiteral("Рекорды"));
    m_recordsModel = makeModel(ResultsView::Records, m_recordsTable,
                               {{QStringLiteral("Задержка,\nмс"), QStringLiteral("случайная")},
                                {QStringLiteral("Место"), count},
                                {name, name},
                                {QStringLiteral("Медиана\nреакции, мс"), reaction},
                                {QStringLiteral("Дата"), date},
                                {QStringLiteral("Источник"), QStringLiteral("перенесена")}},
                               2);
    auto *lanesRow = new QHBoxLayout;
    lanesRow->addWidget(lanesLabel);
    lanesRow->addWidget(m_recordLanesChoice);
    lanesRow->addStretch();
    auto *recordsLayout = new QVBoxLayout(m_recordsPage);
    recordsLayout->addLayout(lanesRow);
    recordsLayout->addWidget(recordsNote);
    recordsLayout->addWidget(m_recordsTable, 1);

    m_gamesTable = makeTable(m_tabs, QStringLiteral("gamesTable"), QStringLiteral("Игры"));
    m_gamesModel = makeModel(ResultsView::Games, m_gamesTable,
                             {{QStringLiteral("Дата"), date},
                              {name, name},
                              {QStringLiteral("Полос"), QStringLiteral("12")},
                              {QStringLiteral("Задержка,\nмс"), QStringLiteral("случайная")},
                              {QStringLiteral("Итог"), QStringLiteral("поражение")},
                              {QStringLiteral("Пройдено\nполос"), QStringLiteral("12")},
                              {QStringLiteral("Полоса\nпроигрыша"), QStringLiteral("12")},
                              {QStringLiteral("Длитель-\nность, мс"), count},
                              {QStringLiteral("Медиана\nреакции, мс"), reaction},
                              {QStringLiteral("Лучшая\nреакция, мс"), reaction}},
                             1);
    // QTabWidget makes the first tab added the current one, so the window starts with the players.
    m_tabs->addTab(m_playersTable, QStringLiteral("&Игроки"));
    m_tabs->addTab(m_recordsPage, QStringLiteral("&Рекорды"));
    m_tabs->addTab(m_gamesTable, QStringLiteral("И&гры"));
    m_charts = new ReactionCharts(m_tabs);
    m_charts->setObjectName(QStringLiteral("charts"));
    m_tabs->addTab(m_charts, QStringLiteral("Г&рафик"));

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
    // Connected only now that makeModel() has run: setting a model gives the view a new selection
    // model, and a connection to an earlier one would hear nothing.
    connect(m_playersTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { takeChosenRow(); });
    // A row chosen before it was read is the player's once it is.
    connect(m_playersModel, &ResultsTableModel::rowsArrived, this, [this] {
        // cell() gives an empty name for a row not held yet, so an empty choice may mean that the
        // name is still to come. Once a player is chosen, pages arriving as the view scrolls
        // change nothing here.
        if (m_chosenPlayer.isEmpty())
            takeChosenRow();
    });
    // Each table fits the rows in sight once it shows them.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        // fitColumns() returns at once for a table out of sight, so going through all three costs
        // little and needs no mapping from tab to table.
        for (QTableView *table : {m_playersTable, m_recordsTable, m_gamesTable})
            fitColumns(table);
    });
    for (auto [table, model] : {std::pair {m_playersTable, m_playersModel}, std::pair {m_recordsTable, m_recordsModel},
                                std::pair {m_gamesTable, m_gamesModel}})
        connect(model, &ResultsTableModel::rowsArrived, table, [this, table = table] { fitColumns(table); });
    connect(m_recordLanesChoice, &QComboBox::currentIndexChanged, this, [this] {
        // Choosing the lane count already shown reads nothing. An empty combo box gives 0 here.
        if (const int lanes = m_recordLanesChoice->currentData().toInt(); lanes != m_recordLanes)
            loadRecords(lanes);
    });
    // The history log's games come in on the file thread at the first start.
    connect(&m_results, &ResultsFile::importProgress, this, &ResultsWindow::showImportProgress);
    // A hidden window needs no reading now, as open() reads everything afresh.
    connect(&m_results, &ResultsFile::importFinished, this, [this] {
        if (isVisible())
            reload();
    });
    m_tabs->hide();
    updateButtons();
    // Lower than the window it belongs to (the game window), over which it
    // stands centred: its frame within that window's, whatever frame the
    // window manager gives a dialog and however the compositor rounds.
    resize(widthForColumns(), parent ? std::min(kHeight, parent->window()->height() - kRoomInOwner) : kHeight);
    // Centred by the program itself, frame included, as its other dialogs are.
    centreWhenShown(this);
}

void ResultsWindow::open()
{
    // The lane count of the newest game first, where it has records.
    m_recordLanes = 0;
    reload();
    // Used up by the next showFirstView(), so that the reloads after a removal or an import leave
    // the focus where the player has put it.
    m_focusTables = true;
    QDialog::open();
}

// makeModel() installs this filter on the viewport of each table. The event is only observed: it
// goes on to the base class, so the viewport still handles its own resize.
bool ResultsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A table's room changes as the window lays it out or the player
    // resizes the window, and as its scroll bar comes and goes.
    if (event->type() == QEvent::Resize) {
        for (QTableView *table : {m_playersTable, m_recordsTable, m_gamesTable})
            if (watched == table->viewport())
                fitColumns(table);
    }
    return QDialog::eventFilter(watched, event);
}

// Adds up the columns of each table and takes the widest table, so that switching tabs needs no
// other window width. It relies on m_columns being filled and the window's layout being in place,
// so the constructor calls it last.
int ResultsWindow::widthForColumns() const
{
    const QFontMetrics metrics(m_playersTable->font());
    int widest = 0;
    for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it) {
        const QTableView *table = it.key();
        const QHeaderView *header = table->horizontalHeader();
        int width = 0;
        for (int column = 0; column < it.value().size(); ++column) {
            // Names have no natural longest text, so their column counts as 16 average letters: at
            // 7 pixels a letter, 112 before the margin. The other columns use their sample texts.
            const int text = column == m_nameColumns.value(table)
                ? metrics.averageCharWidth() * kNameRoomLetters
                : metrics.horizontalAdvance(it.value().at(column).widest);
            // Whichever is wider decides, since a header can need more room than the figures under
            // it.
            width += std::max(header->sectionSizeHint(column), text + cellMargin(table));
        }
        widest = std::max(widest, width);
    }
    // Beside the columns: the table's frame and its scroll bar, the tab's
    // frame and the window's margins, and a few pixels to spare for a
    // style that draws its frames a little wider.
    const int scrollBar = m_playersTable->verticalScrollBar()->sizeHint().width();
    const int frames = 2 * m_playersTable->frameWidth() + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const QMargins margins = layout()->contentsMargins();
    // A widest table of 820 with 16 for the scroll bar, 4 for frames and 18 for margins gives 870;
    // one of 600 would give 650 and is raised to 760.
    return std::max(kLeastWidth, widest + scrollBar + frames + margins.left() + margins.right() + 12);
}

void ResultsWindow::fitColumns(QTableView *table) const
{
    // A table out of sight has no settled viewport to fit to. It is fitted later, when its tab is
    // chosen or its viewport is resized.
    if (!table->isVisible())
        return;
    // Starts again from the contents' widths, so that squeezing or stretching from an earlier call
    // does not add up.
    table->resizeColumnsToContents();
    QHeaderView *header = table->horizontalHeader();
    // The room the rows leave, a scroll bar that is yet to come taken off.
    int room = table->viewport()->width();
    // The rows' total height is known from the vertical header even though that is hidden. Without
    // this step the bar would appear afterwards and cover part of the last column.
    if (!table->verticalScrollBar()->isVisible() && table->verticalHeader()->length() > table->viewport()->height())
        room -= table->verticalScrollBar()->sizeHint().width();
    const int nameColumn = m_nameColumns.value(table, -1);
    if (nameColumn >= 0 && header->length() > room) {
        // The names give up what the other columns need, to a few letters.
        const int others = header->length() - header->sectionSize(nameColumn);
        // With room for 600 and columns of 700, of which the name has 200, the others need 500 and
        // the name gets 100. With room for 540 it would get 40 and is held at the minimum, say 64,
        // and the table scrolls sideways.
        const int fewest = table->fontMetrics().averageCharWidth() * kNameLetters + cellMargin(table);
        header->resizeSection(nameColumn, std::max(fewest, room - others));
    }
    // Room to spare goes to the names (the figures stay beside each other),
    // so that the rows reach across.
    const int widest = nameColumn >= 0 ? nameColumn : header->count() - 1;
    // The column takes exactly the difference: a length of 500 in room for 600 widens a name
    // column of 150 to 250. A header without columns gives -1 and is left alone.
    if (widest >= 0 && header->length() < room)
        header->resizeSection(widest, header->sectionSize(widest) + room - header->length());
}

void ResultsWindow::reload()
{
    // Marks answers to earlier calls as overtaken, so of two reloads in quick succession only the
    // later one is shown.
    ++m_generation;
    m_loaded = false;
    m_tabs->hide();
    showStatus(kLoadingText);
    updateButtons();
    // m_chosenPlayer is kept through the reload and sent along, so that the answer can say in
    // which row that player now stands.
    m_results.loadFirstView(m_chosenPlayer, m_recordLanes, ResultsTableModel::kPageRows, kNewestGames, this,
                            [this, generation = m_generation](const FileResult &result, const ResultsFirstView &view) {
                                if (generation == m_generation)
                                    showFirstView(result, view);
                            });
}

ResultsTableModel *ResultsWindow::makeModel(ResultsView view, QTableView *table, const QList<Column> &columns,
                                            int nameColumn)
{
    QStringList headers;
    for (const Column &column : columns)
        headers << column.header;
    auto *model = new ResultsTableModel(headers, this);
    model->setWholeTextColumn(nameColumn);
    // Asked for as the view shows rows not held; read on the file thread.
    model->setFetch([this, model, view](quint64 generation, int first, int count) {
        // The lane count is read when the page is asked for, not when the model is made. It fits
        // the records on show because loadRecords() and showRecords() change it together with a
        // reset of their model.
        m_results.loadPage(view, first, count, kNewestGames, m_recordLanes, this,
                           [this, model, view, generation, first](const FileResult &result, const ResultsPage &page) {
                               // The window checks no generation here: the number the model sent
                               // goes back to it, and the model itself drops what is out of date.
                               if (result)
                                   model->setPage(generation, first, rowsOf(view, page));
                               else
                                   model->pageFailed(generation, first);
                           });
    });
    table->setModel(model);
    // The viewport and not the table is watched, since its width is what fitColumns() works with
    // and it also changes when a scroll bar appears.
    table->viewport()->installEventFilter(this);
    m_columns.insert(table, columns);
    m_nameColumns.insert(table, nameColumn);
    return model;
}

void ResultsWindow::showStatus(const QString &text)
{
    // Kept apart from the label's text, so that each report of progress can build the label anew
    // without piling up on the one before.
    m_status = text;
    showImportProgress();
}

void ResultsWindow::showImportProgress()
{
    QString text = m_status;
    // With 37 of 120 done the text says 30%, the fraction being cut off. A total of 0, not yet
    // known, gives the wording without a percentage and avoids a division by zero.
    if (const ResultsFile::ImportStatus import = m_results.importStatus(); import.running) {
        QString progress = import.total > 0
            ? QStringLiteral("Перенос истории игр: %1 %.").arg(import.done * 100 / import.total)
            : QStringLiteral("Перенос истории игр…");
        // Said only once tables are on show, as before that there are no games for it to speak of.
        if (m_loaded)
            progress += QStringLiteral(" Показаны игры, перенесённые до сих пор.");
        // The progress continues the loading text on its line; any other message keeps its own
        // line and the progress goes below it.
        if (text == kLoadingText)
            text += u' ' + progress;
        else
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + progress;
    }
    m_statusText->setText(text);
    // A screen reader gives the label's name, "Состояние", and then this.
    m_statusText->setAccessibleDescription(text);
    // An empty label is hidden, so that it leaves no blank strip above the tabs.
    m_statusText->setVisible(!text.isEmpty());
}

void ResultsWindow::showFailure(const FileResult &result)
{
    // A failure that names no file is reported with the path of the results file.
    const QString path = result.path().isEmpty() ? m_results.path() : result.path();
    showStatus(QStringLiteral("Результаты не прочитаны: %1\nФайл: %2")
                   .arg(result.errorString(), QDir::toNativeSeparators(path)));
}

QList<ResultsTableModel::Row> ResultsWindow::rowsOf(ResultsView view, const ResultsPage &page) const
{
    QList<ResultsTableModel::Row> rows;
    switch (view) {
    case ResultsView::Players:
        // The rate is a fraction: 0.625 reads "62,5". A player with neither a win nor a loss gets
        // an empty cell, since a rate of 0 would look like games lost.
        for (const PlayerSummary &player : page.players)
            rows.append(
                {{player.player, QString::number(player.games), QString::number(player.wins),
                  player.wins + player.losses > 0 ? QLocale(QLocale::Russian).toString(player.winRate * 100, 'f', 1)
                                                  : QString(),
                  QString::number(player.currentStreak), QString::number(player.longestStreak),
                  reactionText(player.medianReactionUs), reactionText(player.bestReactionUs)},
                 {}});
        break;
    case ResultsView::Records:
        // The newest game's row stands out where it set a new record.
        for (const PersonalBest &record : page.records) {
            const StoredGame &game = record.game;
            rows.append(
                {{delayText(game.game.startDelayMs), QString::number(record.place), game.game.player,
                  reactionText(game.medianReactionUs), startedText(game),
                  game.game.source == GameSource::Imported ? QStringLiteral("перенесена") : QStringLiteral("игра")},
                 game.id == m_newestGameId ? QStringLiteral("Новый рекорд") : QString()});
        }
        break;
    case ResultsView::Games:
        // Values a game does not have stay empty cells, so that each row keeps all its columns in
        // place.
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
    // Taken out at once, so that the note from a removal is shown for one reload at most, even
    // where that reload fails.
    const QString note = std::exchange(m_note, QString());
    // m_loaded is still false from reload(), so the buttons stay disabled. loaded() is sent all
    // the same, so that whoever waits for the end of loading also hears of a failure.
    if (!result) {
        m_tabs->hide();
        showFailure(result);
        updateButtons();
        emit loaded();
        return;
    }
    m_loaded = true;
    // Set before showRecords() below, because rowsOf() compares each record with it to mark a new
    // one.
    m_newestGameId = view.newestGameId;
    // The file counts in 64 bits and a Qt model in int, so a larger count is cut to the greatest
    // int and does not wrap round to a negative one.
    const auto rows = [](qint64 count) { return int(std::min<qint64>(count, std::numeric_limits<int>::max())); };
    {
        // The plot is asked for once, below, not again for the row chosen here.
        const QSignalBlocker quiet(m_playersTable->selectionModel());
        m_playersModel->reset(rows(view.players), 0, rowsOf(ResultsView::Players, view.playersPage));
        m_gamesModel->reset(rows(view.games), 0, rowsOf(ResultsView::Games, view.gamesPage));
        // The player chosen before stays chosen while there; else the first.
        const int chosenRow = view.chosenRow >= 0 ? rows(view.chosenRow) : 0;
        // False only for an empty table, where row 0 does not exist either.
        if (chosenRow < m_playersModel->rowCount()) {
            m_playersTable->selectRow(chosenRow);
            m_playersTable->scrollTo(m_playersModel->index(chosenRow, 0));
            // The name is read from the table only when the first row stands in for a player not
            // found. A player found in row 500 lies outside the page just put in, so cell() would
            // be empty there, while m_chosenPlayer already holds the name.
            if (view.chosenRow < 0)
                m_chosenPlayer = m_playersModel->cell(chosenRow, 0);
        } else {
            m_chosenPlayer.clear();
        }
    }
    // The records in this view are the newer ones, so an answer to loadRecords() still under way
    // must not replace them.
    ++m_recordsGeneration;
    showRecords(view.records);

    // One message at a time, the most pressing first: the outcome of a removal, then that new
    // games are not being recorded, then that there are no games yet.
    if (!note.isEmpty())
        showStatus(note);
    else if (const FileResult readOnly = m_results.readOnlyReason(); !readOnly)
        showStatus(QStringLiteral("Новые игры в этот файл не записываются: %1.").arg(readOnly.errorString()));
    else if (view.players == 0)
        showStatus(QStringLiteral("Ещё не сыграно ни одной игры."));
    else
        showStatus(QString());
    // Shown before the columns are fitted, as fitColumns() passes over tables that are not
    // visible.
    m_tabs->show();
    for (QTableView *table : {m_playersTable, m_recordsTable, m_gamesTable})
        fitColumns(table);
    // Opened from the keyboard, the arrows go straight to the players.
    if (std::exchange(m_focusTables, false))
        m_tabs->currentWidget()->setFocus();
    updateButtons();
    // Comes last and needs m_loaded set, or chosenPlayer() would be empty. It also sends loaded(),
    // at once without a player and otherwise with the answer for the charts.
    loadChosenPlayer();
}

void ResultsWindow::showRecords(const RecordsView &view)
{
    // The answer names the lane count it is for, which replaces the 0 that open() asks with.
    m_recordLanes = view.lanes;
    {
        // Clearing and refilling moves the current index: the first item added becomes current.
        // Unblocked, that could start loadRecords() for a lane count nobody chose.
        const QSignalBlocker quiet(m_recordLanesChoice);
        m_recordLanesChoice->clear();
        for (const int lanes : view.laneCounts)
            m_recordLanesChoice->addItem(QString::number(lanes), lanes);
        m_recordLanesChoice->setCurrentIndex(m_recordLanesChoice->findData(view.lanes));
    }
    // With a single lane count, or none, there is nothing to choose between.
    m_recordLanesChoice->setEnabled(view.laneCounts.size() > 1);
    m_recordsModel->reset(int(std::min<qint64>(view.count, std::numeric_limits<int>::max())), 0,
                          rowsOf(ResultsView::Records, view.page));
    fitColumns(m_recordsTable);
}

void ResultsWindow::loadRecords(int lanes)
{
    // Noted before the answer comes, so that pages the records' view asks for belong to the new
    // lane count.
    m_recordLanes = lanes;
    // The old records go at once, so that they never stand under the new lane count while it is
    // being read. Without rows the view asks for no pages either.
    m_recordsModel->reset(0, 0, {});
    m_results.loadRecords(
        lanes, ResultsTableModel::kPageRows, this,
        [this, generation = ++m_recordsGeneration](const FileResult &result, const RecordsView &view) {
            // Going quickly from one lane count to the next leaves several answers on their way;
            // only the last one asked for is shown.
            if (generation != m_recordsGeneration)
                return;
            // After a failure the records stay empty and the status line says why, while the other
            // tabs remain usable.
            if (result)
                showRecords(view);
            else
                showStatus(QStringLiteral("Результаты не прочитаны: %1\nФайл: %2")
                               .arg(result.errorString(), QDir::toNativeSeparators(result.path())));
        });
}

void ResultsWindow::takeChosenRow()
{
    const QModelIndexList chosen = m_playersTable->selectionModel()->selectedRows();
    // Empty both without a selection and for a selected row not read yet; in the second case
    // rowsArrived() leads back here.
    const QString player = chosen.isEmpty() ? QString() : m_playersModel->cell(chosen.front().row(), 0);
    // Spares a second read of the charts when the selection changes but the player does not.
    if (player == m_chosenPlayer)
        return;
    m_chosenPlayer = player;
    updateButtons();
    loadChosenPlayer();
}

void ResultsWindow::loadChosenPlayer()
{
    const QString player = chosenPlayer();
    // Raised even when there is no player, so that a late answer cannot put the previous player's
    // figures back.
    ++m_chartsGeneration;
    if (player.isEmpty()) {
        m_charts->clear(QStringLiteral("Выберите игрока на вкладке «Игроки»."));
        // No answer will follow in this branch, so the end of loading is announced here. During a
        // reload it is not, as that announces its own end.
        if (m_loaded)
            emit loaded();
        return;
    }
    // The previous player's charts go before the new figures are in, so they are not taken for the
    // new player's.
    m_charts->clear(kLoadingText);
    m_results.loadPlayer(
        player, this,
        [this, player, generation = m_chartsGeneration](const FileResult &result, const PlayerDetail &detail) {
            if (generation != m_chartsGeneration)
                return;
            // The values follow the order of the fields in ReactionCharts::Figures: name, times,
            // medians of the games, losses by lane count.
            if (result)
                m_charts->setFigures({player, detail.reactionsUs, detail.cleanGameMediansUs, detail.lossesByLaneCount});
            else
                m_charts->clear(QStringLiteral("Результаты не прочитаны: %1\nФайл: %2")
                                    .arg(result.errorString(), QDir::toNativeSeparators(result.path())));
            emit loaded();
        });
}

// m_chosenPlayer keeps its name during a reload so that the row can be found again, but until the
// tables are back it is not offered as a choice to act on.
QString ResultsWindow::chosenPlayer() const
{
    return m_loaded ? m_chosenPlayer : QString();
}

// Must be called after a change of m_loaded or m_chosenPlayer, as nothing else keeps the two
// buttons in step with them.
void ResultsWindow::updateButtons()
{
    m_removeButton->setEnabled(m_loaded && !chosenPlayer().isEmpty());
    m_exportButton->setEnabled(m_loaded);
}

void ResultsWindow::askToRemovePlayer()
{
    // The name is copied and handed on to the answer, so the player removed is the one named in
    // the question, whatever the selection is by then.
    const QString player = chosenPlayer();
    if (player.isEmpty())
        return;
    auto *box = new QMessageBox(QMessageBox::Question, windowTitle(),
                                QStringLiteral("Удалить все результаты игрока «%1»?\n"
                                               "Журнал истории останется как есть.")
                                    .arg(player),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("removeQuestion"));
    // open() returns at once and the answer comes later, so the box lives on the heap and deletes
    // itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *remove = box->addButton(QStringLiteral("Удалить"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("confirmRemoveButton"));
    QPushButton *keep = box->addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("cancelRemoveButton"));
    // Removing is never what Enter or Esc does.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    // Only a click on the removing button counts; any other way of closing the box leaves the
    // results as they are.
    connect(box, &QMessageBox::finished, this, [this, box, remove, player] {
        if (box->clickedButton() == remove)
            removePlayer(player);
    });
    box->open();
}

void ResultsWindow::removePlayer(const QString &player)
{
    // A reload already under way is overtaken here. Its answer could otherwise bring back tables
    // that still list the player while the removal is going on.
    ++m_generation;
    m_loaded = false;
    m_tabs->hide();
    showStatus(kLoadingText);
    updateButtons();
    m_results.removePlayer(player, this, [this, player](const FileResult &result, int removed) {
        // Kept in m_note and not shown directly, because reload() puts the loading text into the
        // status line; showFirstView() brings the note out afterwards.
        m_note = result ? QStringLiteral("Удалены результаты игрока «%1»: игр %2.").arg(player).arg(removed)
                        : QStringLiteral("Результаты игрока «%1» не удалены: %2\nФайл: %3")
                              .arg(player, result.errorString(), QDir::toNativeSeparators(result.path()));
        // Runs after a failure as well, since it is what brings the hidden tabs back. A player no
        // longer found gives way to the first row.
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
    // Added to a name typed without an ending, so "games" becomes "games.csv".
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->selectFile(QStringLiteral("Результаты.csv"));
    // Sent only when the player accepts a file; cancelling the dialog starts nothing.
    connect(dialog, &QFileDialog::fileSelected, this, &ResultsWindow::exportGames);
    dialog->open();
}

void ResultsWindow::exportGames(const QString &target)
{
    // Disabled while the file is being written, so that a second export is not started on top of
    // the first.
    m_exportButton->setEnabled(false);
    m_results.exportCsv(ResultsTable::Games, target, this, [this, target](const FileResult &result) {
        // Sets the button from m_loaded rather than simply enabling it, since a reload may have
        // begun during the export.
        updateButtons();
        showStatus(result ? QStringLiteral("Игры сохранены в файл %1.").arg(QDir::toNativeSeparators(target))
                          : QStringLiteral("Игры не сохранены: %1\nФайл: %2")
                                .arg(result.errorString(), QDir::toNativeSeparators(result.path())));
    });
}
