// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The results window: every player's figures, the records (a page per lane
// count, and in it each player's best clean win per starting delay) and the
// newest games, read from the results database on the file thread, and
// charts of the chosen player's figures. It never waits for that thread: it
// shows "Загрузка…" until the answer comes, and what went wrong (with the
// file's path) instead of the tables when the database cannot be read.
// Unlike the program's other dialogs, Esc closes it: it has nothing the
// player could lose.
//
// At its own size every column of every table is whole and no table
// scrolls sideways: a name too long for its column is cut short with "…",
// and its cell's tip holds the whole name.

#include "dialogs/ResultsTableModel.h"
#include "files/FileResult.h"
#include "results/ResultsPages.h"

#include <QDialog>
#include <QHash>
#include <QString>

class QComboBox;
class QLabel;
class ReactionCharts;
class QPushButton;
class QTabWidget;
class QTableView;
class ResultsFile;

class ResultsWindow : public QDialog
{
    Q_OBJECT
public:
    // How many of the newest games the games table shows.
    static constexpr int kNewestGames = 1000;

    explicit ResultsWindow(ResultsFile &results, QWidget *parent = nullptr);

    // Reads everything again, and opens the window at once.
    void open() override;
    // Asks the file thread for the figures again; "Загрузка…" until they come.
    void reload();

    // The player whose row is chosen in the players' table; empty for none.
    QString chosenPlayer() const;

    // The lane count whose records are shown; 0 for none.
    int shownRecordLanes() const { return m_recordLanes; }

signals:
    // Everything the window asked for is shown: the figures (or why they
    // could not be read) and the chosen player's charts.
    void loaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Column
    {
        QString header;
        // The widest text the column is sized for before it has rows.
        QString widest;
    };
    void showFirstView(const FileResult &result, const ResultsFirstView &view);
    void showRecords(const RecordsView &view);
    void loadRecords(int lanes);
    void showFailure(const FileResult &result);
    // `text`, and how far the import got while one runs.
    void showStatus(const QString &text);
    void showImportProgress();
    // The table's model, over `columns`; names stand in `nameColumn`.
    ResultsTableModel *makeModel(ResultsView view, QTableView *table, const QList<Column> &columns, int nameColumn);
    // Wide enough for each table's columns at the widest texts they are
    // sized for, with room for a name.
    int widthForColumns() const;
    // The table's columns fitted to the rows in sight and to the table's
    // width, the names' column taking what is left.
    void fitColumns(QTableView *table) const;
    QList<ResultsTableModel::Row> rowsOf(ResultsView view, const ResultsPage &page) const;
    // The player of the row chosen, once that row has been read.
    void takeChosenRow();
    void askToRemovePlayer();
    void removePlayer(const QString &player);
    void askForExportFile();
    void exportGames(const QString &target);
    void updateButtons();
    // The charts follow the player chosen in the players' table.
    void loadChosenPlayer();

    ResultsFile &m_results;
    QLabel *m_statusText;
    QTabWidget *m_tabs;
    QTableView *m_playersTable;
    QWidget *m_recordsPage;
    QComboBox *m_recordLanesChoice;
    QTableView *m_recordsTable;
    QTableView *m_gamesTable;
    ResultsTableModel *m_playersModel;
    ResultsTableModel *m_recordsModel;
    ResultsTableModel *m_gamesModel;
    QHash<const QTableView *, int> m_nameColumns;
    QHash<const QTableView *, QList<Column>> m_columns;
    ReactionCharts *m_charts;
    QPushButton *m_removeButton;
    QPushButton *m_exportButton;
    QPushButton *m_closeButton;
    // Said once the next answer is shown (what a removal or an export did).
    QString m_note;
    // What the status says but for the import.
    QString m_status;
    QString m_chosenPlayer;
    qint64 m_newestGameId = -1;
    int m_recordLanes = 0;
    // Answers of an earlier reload are not shown over a later one.
    quint64 m_generation = 0;
    quint64 m_recordsGeneration = 0;
    quint64 m_chartsGeneration = 0;
    bool m_loaded = false;
    // The tables take the focus when the first answer after open() comes.
    bool m_focusTables = false;
};
