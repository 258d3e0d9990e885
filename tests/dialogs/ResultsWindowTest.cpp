// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The results window on a real database in a fresh folder, its games
// recorded through the file worker as the game records them: what it shows
// while the file thread reads and after, a database it cannot read, the
// removal of one player's games and the export.

#include "dialogs/ResultsWindow.h"
#include "dialogs/ReactionCharts.h"
#include "dialogs/ResultsTableModel.h"

#include "files/FileWorker.h"
#include "platform/TextCodec.h"
#include "results/HistoryImport.h"
#include "results/ResultsCsv.h"
#include "results/ResultsDatabase.h"
#include "results/ResultsFile.h"

#include "DialogDriver.h"
#include "NamedChild.h"
#include "TempDir.h"
#include "WaitUntil.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <numeric>

namespace {

GameRecord ResultsGame(const QString &player, int day, GameOutcome outcome, int lanes, int startDelayMs,
                       const QList<PressRecord> &presses, std::optional<int> lostLane = std::nullopt)
{
    GameRecord game;
    game.player = player;
    game.started = QDateTime(QDate(2026, 12, day), QTime(18, 5, 9), QTimeZone(3 * 3600));
    game.lanes = lanes;
    game.startDelayMs = startDelayMs;
    game.outcome = outcome;
    game.lanesClimbed = int(presses.size());
    game.lostLane = lostLane;
    game.durationMs = 1000 * day;
    game.presses = presses;
    return game;
}

int RowCount(const QTableView *table)
{
    return table->model()->rowCount();
}

QVariant Cell(const QTableView *table, int row, int column, int role = Qt::DisplayRole)
{
    return table->model()->index(row, column).data(role);
}

QStringList RowTexts(const QTableView *table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        const QVariant text = Cell(table, row, column);
        texts << (text.isValid() ? text.toString() : QStringLiteral("(none)"));
    }
    return texts;
}

bool Bold(const QTableView *table, int row)
{
    return Cell(table, row, 0, Qt::FontRole).value<QFont>().bold();
}

// Games of two players recorded through the worker, and a window over a
// parent, as the game window stands under it.
class ResultsWindowTest : public ::testing::Test
{
protected:
    ResultsWindowTest() { parent.show(); }

    void Record(const QList<GameRecord> &games)
    {
        QSignalSpy recorded(&results, &ResultsFile::recorded);
        for (const GameRecord &game : games)
            results.record(game);
        ASSERT_TRUE(WaitUntil([&] { return recorded.size() == games.size(); }));
        for (const QList<QVariant> &answer : std::as_const(recorded))
            ASSERT_TRUE(answer.front().value<FileResult>().isOk());
    }

    // Аня's second game's hit is an anticipation: kept, and in no figure.
    void RecordTwoPlayers()
    {
        Record({
            ResultsGame(QStringLiteral("Аня"), 1, GameOutcome::Won, 4, 200,
                        {{4, 200, PressPhase::Lit, 100'000, true}, {3, 180, PressPhase::Lit, 300'000, true}}),
            ResultsGame(QStringLiteral("Аня"), 2, GameOutcome::Lost, 4, 200,
                        {{4, 200, PressPhase::Lit, 40'000, false}, {3, 180, PressPhase::Dark, 50'000, false}}, 3),
            ResultsGame(QStringLiteral("Аня"), 3, GameOutcome::Won, 4, 100, {{4, 100, PressPhase::Lit, 150'000, true}}),
            ResultsGame(QStringLiteral("Борис"), 4, GameOutcome::Dropped, 5, 0, {}),
        });
    }

    // Whatever was queued before has run, and its answers have come back.
    void Flush()
    {
        bool done = false;
        worker.submit(
            QString(), [] { return FileResult(); }, nullptr, [&done](const FileResult &) { done = true; });
        ASSERT_TRUE(WaitUntil([&] { return done; }));
    }

    QStringList GamesInDatabase()
    {
        Flush();
        QStringList games;
        worker.submit(QString(), [&] {
            ResultsDatabase db;
            FileResult result = db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadOnly);
            if (result)
                result = db.forEachGame([&](const StoredGame &stored) { games << stored.game.player; });
            return result;
        });
        Flush();
        return games;
    }

    bool Loaded() const { return tabs->isVisible(); }

    TempDir dir;
    FileWorker worker;
    ResultsFile results {worker};
    QWidget parent;
    ResultsWindow window {results, &parent};
    QLabel *statusText = namedChild<QLabel>(window, "statusText");
    QTabWidget *tabs = namedChild<QTabWidget>(window, "tabs");
    QTableView *playersTable = namedChild<QTableView>(window, "playersTable");
    QWidget *recordsPage = namedChild<QWidget>(window, "recordsPage");
    QTableView *recordsTable = namedChild<QTableView>(window, "recordsTable");
    QComboBox *recordLanes = namedChild<QComboBox>(window, "recordLanes");
    QTableView *gamesTable = namedChild<QTableView>(window, "gamesTable");
};

TEST_F(ResultsWindowTest, ItSaysItIsLoadingAtOnceAndShowsTheFiguresOnceTheFileThreadAnswers)
{
    results.setFolder(dir.Path());
    RecordTwoPlayers();

    window.open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Результаты"));
    EXPECT_EQ(window.windowModality(), Qt::WindowModal);
    EXPECT_EQ(statusText->text(), QStringLiteral("Загрузка…"));
    EXPECT_FALSE(tabs->isVisible());

    ASSERT_TRUE(WaitUntil([&] { return Loaded(); }));
    EXPECT_FALSE(statusText->isVisible());
    // The keyboard is in the players' table, the first row chosen.
    EXPECT_EQ(window.focusWidget(), playersTable);
    EXPECT_EQ(window.chosenPlayer(), QStringLiteral("Аня"));
    // Аня: two wins and a loss, the streak broken by it and begun again;
    // the median and the best over the three presses that were reactions,
    // not the anticipation of 40 ms. Борис' one game was dropped: neither
    // won nor lost.
    ASSERT_EQ(RowCount(playersTable), 2);
    EXPECT_EQ(RowTexts(playersTable, 0), QStringList({"Аня", "3", "2", "66,7", "1", "1", "150,0", "100,0"}));
    EXPECT_EQ(RowTexts(playersTable, 1), QStringList({"Борис", "1", "0", "", "0", "0", "", ""}));
    // Four lanes, each delay won, the lowest first; Борис won nothing.
    EXPECT_EQ(recordLanes->currentText(), QStringLiteral("4"));
    ASSERT_EQ(RowCount(recordsTable), 2);
    EXPECT_EQ(RowTexts(recordsTable, 0), QStringList({"100", "1", "Аня", "150,0", "03.12.2026 18:05:09", "игра"}));
    EXPECT_EQ(RowTexts(recordsTable, 1), QStringList({"200", "1", "Аня", "200,0", "01.12.2026 18:05:09", "игра"}));
    // The newest game first, in the time it was played in; the lost game's
    // only hit was no reaction.
    ASSERT_EQ(RowCount(gamesTable), 4);
    EXPECT_EQ(RowTexts(gamesTable, 0),
              QStringList({"04.12.2026 18:05:09", "Борис", "5", "случайная", "прервана", "0", "", "4000", "", ""}));
    EXPECT_EQ(RowTexts(gamesTable, 2),
              QStringList({"02.12.2026 18:05:09", "Аня", "4", "200", "поражение", "2", "3", "2000", "", ""}));
    QStringList outcomes;
    for (int row = 0; row < RowCount(gamesTable); ++row)
        outcomes << Cell(gamesTable, row, 1).toString() + u' ' + Cell(gamesTable, row, 4).toString();
    EXPECT_EQ(outcomes, QStringList({"Борис прервана", "Аня победа", "Аня поражение", "Аня победа"}));
}

// The newest game's row stands out among the records when it set one; a
// faster win with an anticipation in it sets none.
TEST_F(ResultsWindowTest, ANewRecordByTheNewestGameIsHighlighted)
{
    results.setFolder(dir.Path());
    RecordTwoPlayers();
    Record({ResultsGame(QStringLiteral("Аня"), 5, GameOutcome::Won, 4, 50, {{4, 50, PressPhase::Lit, 120'000, true}})});

    window.open();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(); }));
    ASSERT_EQ(RowCount(recordsTable), 3);
    EXPECT_EQ(RowTexts(recordsTable, 0).at(0), QStringLiteral("50"));
    EXPECT_TRUE(Bold(recordsTable, 0));
    EXPECT_FALSE(Bold(recordsTable, 1));

    // Later games that set none: slower at a delay won before, and faster
    // but not clean. No row stands out.
    for (const GameRecord &game :
         {ResultsGame(QStringLiteral("Аня"), 6, GameOutcome::Won, 4, 200, {{4, 200, PressPhase::Lit, 250'000, true}}),
          ResultsGame(QStringLiteral("Аня"), 7, GameOutcome::Won, 4, 50, {{4, 50, PressPhase::Lit, 30'000, false}})}) {
        Record({game});
        window.reload();
        ASSERT_TRUE(WaitUntil([&] { return Loaded(); }));
        ASSERT_EQ(RowCount(recordsTable), 3);
        for (int row = 0; row < 3; ++row)
            EXPECT_FALSE(Bold(recordsTable, row)) << row;
        EXPECT_EQ(RowTexts(recordsTable, 0).at(3), QStringLiteral("120,0"));
    }
    window.close();
}

// A page per lane count: the window opens on the newest game's, and the
// choice shows another's.
TEST_F(ResultsWindowTest, EachLaneCountHasItsOwnRecords)
{
    results.setFolder(dir.Path());
    RecordTwoPlayers();
    Record({ResultsGame(QStringLiteral("Борис"), 5, GameOutcome::Won, 7, 0, {{7, 50, PressPhase::Lit, 320'000, true}}),
            ResultsGame(QStringLiteral("Вера"), 6, GameOutcome::Won, 7, 0, {{7, 50, PressPhase::Lit, 310'000, true}})});

    window.open();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(); }));
    ASSERT_EQ(recordLanes->count(), 2);
    EXPECT_EQ(recordLanes->itemText(0), QStringLiteral("4"));
    EXPECT_EQ(recordLanes->itemText(1), QStringLiteral("7"));
    EXPECT_EQ(window.shownRecordLanes(), 7);
    // The random delay its own row, the faster player first.
    ASSERT_EQ(RowCount(recordsTable), 2);
    EXPECT_EQ(RowTexts(recordsTable, 0).mid(0, 4), QStringList({"случайная", "1", "Вера", "310,0"}));
    EXPECT_EQ(RowTexts(recordsTable, 1).mid(0, 4), QStringList({"случайная", "2", "Борис", "320,0"}));

    recordLanes->setCurrentIndex(0);
    ASSERT_TRUE(WaitUntil([&] { return RowCount(recordsTable) == 2 && RowTexts(recordsTable, 0).at(2) == "Аня"; }));
    EXPECT_EQ(window.shownRecordLanes(), 4);
    EXPECT_EQ(RowTexts(recordsTable, 0).at(0), QStringLiteral("100"));
    window.close();
}

// A database the window cannot read is said, with where it is, instead of
// the tables; the file stays as it was.
TEST_F(ResultsWindowTest, ADatabaseThatCannotBeReadIsSaidWithItsPathInsteadOfTheTables)
{
    const QByteArray junk(8192, 'x');
    TempDir::WriteBytes(dir.File(kResultsFileName), junk);
    results.setFolder(dir.Path());

    window.open();
    EXPECT_EQ(statusText->text(), QStringLiteral("Загрузка…"));
    ASSERT_TRUE(WaitUntil([&] { return statusText->text() != QStringLiteral("Загрузка…"); }));
    const QString reason = FileResult::failure(FileError::NotADatabase, dir.File(kResultsFileName)).errorString();
    ASSERT_FALSE(reason.isEmpty());
    EXPECT_TRUE(statusText->text().contains(reason)) << statusText->text().toStdString();
    EXPECT_TRUE(statusText->text().contains(dir.File(kResultsFileName))) << statusText->text().toStdString();
    EXPECT_TRUE(statusText->isVisible());
    EXPECT_FALSE(tabs->isVisible());
    EXPECT_FALSE(namedChild<QPushButton>(window, "removeButton")->isEnabled());
    Flush();
    EXPECT_EQ(TempDir::ReadBytes(dir.File(kResultsFileName)), junk);
    window.close();
}

TEST_F(ResultsWindowTest, EscAndTheCloseButtonCloseIt)
{
    results.setFolder(dir.Path());
    for (const bool byEsc : {true, false}) {
        window.open();
        ASSERT_TRUE(WaitUntil([&] { return Loaded(); }));
        EXPECT_EQ(statusText->text(), QStringLiteral("Ещё не сыграно ни одной игры."));
        if (byEsc)
            QTest::keyClick(playersTable, Qt::Key_Escape);
        else
            QTest::mouseClick(namedChild<QPushButton>(window, "closeButton"), Qt::LeftButton);
        EXPECT_TRUE(WaitUntil([&] { return !window.isVisible(); })) << (byEsc ? "Esc" : "the close button");
    }
}

// The removal asks first; Cancel keeps everything, and Remove takes the
// chosen player's games and no one else's.
TEST_F(ResultsWindowTest, RemovingAPlayerAsksFirstAndRemovesOnlyThatPlayer)
{
    results.setFolder(dir.Path());
    RecordTwoPlayers();
    window.open();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(); }));
    playersTable->selectRow(0);
    ASSERT_EQ(window.chosenPlayer(), QStringLiteral("Аня"));
    auto *removeButton = namedChild<QPushButton>(window, "removeButton");
    ASSERT_TRUE(removeButton->isEnabled());

    QString question;
    dialog_driver::ModalDriver driver;
    const auto answer = [&](const char *button) {
        driver.WhenModalAppears(
            [&question, button](QWidget *box) {
                question = qobject_cast<QMessageBox *>(box) ? qobject_cast<QMessageBox *>(box)->text() : QString();
                QTest::mouseClick(namedChild<QPushButton>(*box, button), Qt::LeftButton);
            },
            &window);
    };
    answer("cancelRemoveButton");
    QTest::mouseClick(removeButton, Qt::LeftButton);
    ASSERT_TRUE(driver.WaitFor([&] { return !question.isEmpty() && QApplication::activeModalWidget() == &window; }));
    EXPECT_TRUE(question.contains(QStringLiteral("Аня"))) << question.toStdString();
    EXPECT_EQ(GamesInDatabase(), QStringList({"Аня", "Аня", "Аня", "Борис"}));
    EXPECT_EQ(RowCount(playersTable), 2);

    question.clear();
    answer("confirmRemoveButton");
    QTest::mouseClick(removeButton, Qt::LeftButton);
    ASSERT_TRUE(driver.WaitFor([&] { return !question.isEmpty() && Loaded(); }));
    EXPECT_EQ(GamesInDatabase(), QStringList({"Борис"}));
    ASSERT_EQ(RowCount(playersTable), 1);
    EXPECT_EQ(Cell(playersTable, 0, 0).toString(), QStringLiteral("Борис"));
    EXPECT_EQ(RowCount(gamesTable), 1);
    EXPECT_TRUE(statusText->text().contains(QStringLiteral("Аня"))) << statusText->text().toStdString();
    window.close();
    EXPECT_TRUE(driver.Wait());
}

// Over thousands of players the window reads only the pages in sight, in
// whichever tab, and a row scrolled to is read once it is shown.
TEST_F(ResultsWindowTest, OverThousandsOfPlayersOnlyThePagesInSightAreRead)
{
    constexpr int kPage = ResultsTableModel::kPageRows;
    constexpr int players = 20 * kPage;
    const auto name = [](int n) { return QStringLiteral("Игрок %1").arg(n, 5, 10, QChar(u'0')); };
    worker.submit(QString(), [&] {
        ResultsDatabase db;
        if (const FileResult opened = db.open(dir.Path(), kResultsFileName, ResultsDatabase::Access::ReadWrite);
            !opened)
            return opened;
        return db.inTransaction([&] {
            QList<ResultsDatabase::ImportedGame> games;
            for (int n = 0; n < players; ++n)
                games.append({name(n), QStringLiteral("2025-01-01T10:00:00+03:00"), 4, 200, GameOutcome::Won, 4, {}});
            return db.insertImportedGames(games);
        });
    });
    Flush();
    results.setFolder(dir.Path());
    window.open();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(); }));
    const auto settle = [&] {
        // Each page read may ask for the next: more rounds than pages held.
        for (int round = 0; round <= ResultsTableModel::kMaxPages; ++round)
            Flush();
    };
    for (QWidget *tab : {recordsPage, static_cast<QWidget *>(gamesTable), static_cast<QWidget *>(playersTable)}) {
        tabs->setCurrentWidget(tab);
        settle();
    }
    ASSERT_EQ(RowCount(playersTable), players);
    // Each one's imported win is a record.
    ASSERT_EQ(RowCount(recordsTable), players);
    ASSERT_EQ(RowCount(gamesTable), ResultsWindow::kNewestGames);
    const auto held = [](const QTableView *table) {
        const auto *model = qobject_cast<const ResultsTableModel *>(table->model());
        int pages = 0;
        for (int row = 0; row < model->rowCount(); row += kPage)
            pages += model->isHeld(row);
        return pages;
    };
    EXPECT_EQ(held(playersTable), 1);
    EXPECT_EQ(held(recordsTable), 1);
    EXPECT_EQ(held(gamesTable), 1);

    playersTable->scrollToBottom();
    ASSERT_TRUE(WaitUntil([&] { return Cell(playersTable, players - 1, 0).toString() == name(players - 1); }));
    settle();
    EXPECT_LE(held(playersTable), 3);
    window.close();
}

// Opened while the history log is still being taken in, it shows what is
// there so far and says how far the import got; at the end it reads again.
TEST_F(ResultsWindowTest, WhileTheHistoryLogIsTakenInItSaysHowFarItGot)
{
    const QString logName = QStringLiteral("История.txt");
    const QByteArray session = encodeCp1251(u"Игрок :> 15.12.2025 20:47:00\r\n   Победа!\r\n");
    // Many steps of the import, so that most of it is still to come when
    // the window has read what the first step took in.
    const int sessions = int(16 * HistoryImport::kStepBytes / session.size());
    TempDir::WriteBytes(dir.File(logName), session.repeated(sessions));
    results.setFolder(dir.Path());
    // Opened on the first step's word, before the next step is queued, so
    // that the window's reading comes between the two.
    bool opened = false;
    QObject::connect(&results, &ResultsFile::importProgress, &window, [&] {
        if (!std::exchange(opened, true))
            window.open();
    });
    std::optional<QString> statusWhenLoaded;
    bool tablesWhenLoaded = false;
    QObject::connect(&window, &ResultsWindow::loaded, &window, [&] {
        if (!statusWhenLoaded) {
            statusWhenLoaded = statusText->text();
            tablesWhenLoaded = Loaded() && RowCount(playersTable) == 1;
        }
    });
    QSignalSpy finished(&results, &ResultsFile::importFinished);
    results.importHistory(logName);

    ASSERT_TRUE(WaitUntil([&] { return statusWhenLoaded.has_value(); }));
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^Перенос истории игр: [0-9]+ %\\. Показаны игры, перенесённые до сих пор\\.$"))
                    .match(*statusWhenLoaded)
                    .hasMatch())
        << statusWhenLoaded->toStdString();
    EXPECT_TRUE(tablesWhenLoaded);
    ASSERT_TRUE(WaitUntil([&] { return !finished.isEmpty(); }));
    ASSERT_TRUE(finished.front().front().value<FileResult>().isOk());
    // Read again at the end: every game, and no more word of the import.
    ASSERT_TRUE(WaitUntil([&] { return Loaded() && !statusText->isVisible(); }));
    EXPECT_EQ(RowTexts(playersTable, 0).mid(0, 3),
              QStringList({"Игрок", QString::number(sessions), QString::number(sessions)}));
    window.close();
}

// The games table goes to the file chosen, as the command line's export
// writes it.
TEST_F(ResultsWindowTest, TheExportWritesTheGamesCsvToTheFileChosen)
{
    results.setFolder(dir.Path());
    RecordTwoPlayers();
    window.open();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(); }));

    const QString target = dir.File(QStringLiteral("выгрузка.csv"));
    dialog_driver::ModalDriver driver;
    driver.WhenModalAppears(
        [&target](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            // Typed into the name field, as a player does: selectFile() leaves
            // that field alone once it has the focus, and the dialog would
            // then save under the name it proposed.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(target);
            static_cast<QDialog *>(dialog)->accept();
        },
        &window);
    QTest::mouseClick(namedChild<QPushButton>(window, "exportButton"), Qt::LeftButton);
    ASSERT_TRUE(driver.WaitFor([&] { return statusText->text().contains(QStringLiteral("сохранены")); }));
    EXPECT_TRUE(statusText->text().contains(target)) << statusText->text().toStdString();

    QByteArray expected;
    Flush();
    worker.submit(QString(), [&] {
        return exportResultsCsv(dir.Path(), kResultsFileName, ResultsTable::Games,
                                [&](QByteArrayView bytes) { expected.append(bytes); });
    });
    Flush();
    EXPECT_EQ(expected.count("\r\n"), 5);
    EXPECT_EQ(TempDir::ReadBytes(target), expected);
    window.close();
    EXPECT_TRUE(driver.Wait());
}

}  // namespace

namespace {

// Pixels of the median's colour in the histogram as painted.
int MedianPixels(QWidget &charts)
{
    QWidget *histogram = namedChild<QWidget>(charts, "reactionHistogram");
    const QImage image = histogram->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == QColor(200, 0, 0);
    return count;
}

// The charts follow the chosen player: counted reactions with the median,
// the clean games' medians, the lanes lost on; said in their description,
// and the median drawn.
TEST_F(ResultsWindowTest, TheChartsShowTheChosenPlayersFigures)
{
    results.setFolder(dir.Path());
    RecordTwoPlayers();
    window.open();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(); }));
    auto *charts = namedChild<ReactionCharts>(window, "charts");
    tabs->setCurrentWidget(charts);

    playersTable->selectRow(0);
    ASSERT_TRUE(WaitUntil([&] { return charts->accessibleDescription().startsWith(QStringLiteral("Игрок «Аня»")); }));
    // The anticipation of 40 ms is in none of them; the lost game, whose
    // hit was one, is no clean game.
    EXPECT_EQ(charts->accessibleDescription(),
              QStringLiteral("Игрок «Аня». Засчитанных реакций: 3, медиана 150 мс, быстрейшая 100 мс. "
                             "Игр без упреждений: 2, медиана первой 200 мс, последней 150 мс. "
                             "Проигрыши при числе полос 4, по полосам сверху: полоса 3: 1."));
    EXPECT_GT(MedianPixels(*charts), 0);

    playersTable->selectRow(1);
    ASSERT_TRUE(WaitUntil([&] { return charts->accessibleDescription().startsWith(QStringLiteral("Игрок «Борис»")); }));
    EXPECT_EQ(charts->accessibleDescription(),
              QStringLiteral("Игрок «Борис». Засчитанных реакций нет. Проигрышей нет."));
    EXPECT_EQ(MedianPixels(*charts), 0);
    window.close();
}

// At the window's own size every table shows every column whole and none
// scrolls sideways: a long name is cut short, and its tip holds it whole.
TEST_F(ResultsWindowTest, AtItsOwnSizeNoColumnIsCutAndNothingScrollsSideways)
{
    const QString longName = QStringLiteral("Очень длинное имя игрока, которое не влезет ни в одну колонку таблицы");
    results.setFolder(dir.Path());
    RecordTwoPlayers();
    Record({ResultsGame(longName, 5, GameOutcome::Lost, 12, 500,
                        {{12, 500, PressPhase::Lit, 1'234'567, true}, {11, 490, PressPhase::Dark, 50'000, false}}, 11),
            ResultsGame(longName, 6, GameOutcome::Won, 12, 0, {{12, 480, PressPhase::Lit, 999'999, true}})});
    window.open();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(); }));
    const struct
    {
        QWidget *tab;
        QTableView *table;
        int nameColumn;
    } tables[] = {{playersTable, playersTable, 0}, {recordsPage, recordsTable, 2}, {gamesTable, gamesTable, 1}};
    for (const auto &[tab, table, nameColumn] : tables) {
        SCOPED_TRACE(table->objectName().toStdString());
        tabs->setCurrentWidget(tab);
        ASSERT_TRUE(WaitUntil([&] {
            for (int row = 0; row < RowCount(table); ++row)
                if (Cell(table, row, nameColumn).toString() == longName)
                    return true;
            return false;
        }));
        QApplication::processEvents();
        const QHeaderView *header = table->horizontalHeader();
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(header->length(), table->viewport()->width());
        for (int column = 0; column < header->count(); ++column) {
            if (column == nameColumn)
                continue;
            EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView *>(table)->sizeHintForColumn(column))
                << column;
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
        }
        // The long name is cut short on its line, not broken into lines the
        // row's height cuts off; its cell's tip is the whole name.
        EXPECT_FALSE(table->wordWrap());
        int longRow = -1;
        for (int row = 0; row < RowCount(table); ++row)
            if (Cell(table, row, nameColumn).toString() == longName)
                longRow = row;
        ASSERT_GE(longRow, 0);
        EXPECT_LT(header->sectionSize(nameColumn),
                  static_cast<QAbstractItemView *>(table)->sizeHintForColumn(nameColumn));
        EXPECT_TRUE(Cell(table, longRow, nameColumn, Qt::ToolTipRole).toString().startsWith(longName));
    }
    // The charts, shown, fit as well: the window keeps its size.
    const QSize size = window.size();
    auto *charts = namedChild<ReactionCharts>(window, "charts");
    tabs->setCurrentWidget(charts);
    ASSERT_TRUE(WaitUntil([&] { return charts->accessibleDescription().startsWith(QStringLiteral("Игрок «Аня»")); }));
    QApplication::processEvents();
    EXPECT_EQ(window.size(), size);
    EXPECT_LE(window.minimumSizeHint().height(), size.height());
    EXPECT_LE(window.minimumSizeHint().width(), size.width());
    window.close();
}

}  // namespace
