// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The results window: every player's figures, the personal bests per
// setting and the newest games, read from the results database on the file
// thread, and a plot of the chosen player's reaction times. It never waits for that thread: it shows "Загрузка…" until
// the answer comes, and what went wrong (with the file's path) instead of the tables when the database cannot be read.
// Unlike the program's other dialogs, Esc closes it: it has nothing the player could lose.

#include "dialogs/ResultsTableModel.h"
#include "files/FileResult.h"
#include "results/ResultsPages.h"

#include <QDialog>
#include <QString>

class QLabel;
class ReactionPlot;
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

signals:
    // Everything the window asked for is shown: the figures (or why they
    // could not be read) and the chosen player's plot.
    void loaded();

private:
    void showFirstView(const FileResult &result, const ResultsFirstView &view);
    void showFailure(const FileResult &result);
    // `text`, and how far the import got while one runs.
    void showStatus(const QString &text);
    void showImportProgress();
    ResultsTableModel *makeModel(ResultsView view, const QStringList &headers);
    QList<ResultsTableModel::Row> rowsOf(ResultsView view, const ResultsPage &page) const;
    // The player of the row chosen, once that row has been read.
    void takeChosenRow();
    void askToRemovePlayer();
    void removePlayer(const QString &player);
    void askForExportFile();
    void exportGames(const QString &target);
    void updateButtons();
    // The plot follows the player chosen in the players' table.
    void loadChosenPlayer();

    ResultsFile &m_results;
    QLabel *m_statusText;
    QTabWidget *m_tabs;
    QTableView *m_playersTable;
    QTableView *m_bestsTable;
    QTableView *m_gamesTable;
    ResultsTableModel *m_playersModel;
    ResultsTableModel *m_bestsModel;
    ResultsTableModel *m_gamesModel;
    ReactionPlot *m_plot;
    QPushButton *m_removeButton;
    QPushButton *m_exportButton;
    QPushButton *m_closeButton;
    // Said once the next answer is shown (what a removal or an export did).
    QString m_note;
    // What the status says but for the import.
    QString m_status;
    QString m_chosenPlayer;
    qint64 m_newestGameId = -1;
    // Answers of an earlier reload are not shown over a later one.
    quint64 m_generation = 0;
    quint64 m_plotGeneration = 0;
    bool m_loaded = false;
    // The tables take the focus when the first answer after open() comes.
    bool m_focusTables = false;
};
