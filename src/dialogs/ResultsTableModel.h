// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One of the results window's tables as a model that holds only a few
// pages of its rows, however many it has: a row not held is shown as "…"
// and its page asked for through `fetch`, which answers later with
// setPage() (the file thread reads it); the pages read longest ago go
// first when more than kMaxPages are held. The view thus asks only for
// the rows it shows, and a table of a million players costs what a few
// hundred rows do.

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

class ResultsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kPageRows = 200;
    static constexpr int kMaxPages = 12;

    struct Row
    {
        QStringList cells;
        // Shown in bold on the alternate background, with this as its tip.
        QString highlight;
    };
    // Asks for the rows of one page; the answer is setPage() with the
    // generation the model had when it asked.
    using Fetch = std::function<void(quint64 generation, int first, int count)>;

    // A header may hold a line break, to stand on two lines.
    explicit ResultsTableModel(const QStringList &headers, QObject *parent = nullptr);
    void setFetch(Fetch fetch) { m_fetch = std::move(fetch); }
    // The column whose texts a narrow view cuts short: each cell's tip
    // holds its whole text. -1 for none.
    void setWholeTextColumn(int column) { m_wholeTextColumn = column; }

    // Everything held goes: the table has `rowCount` rows, of which `rows`
    // from `first` are known.
    void reset(int rowCount, int first, const QList<Row> &rows);
    // An answer to `fetch`; one of an earlier generation is dropped.
    void setPage(quint64 generation, int first, const QList<Row> &rows);
    // The page could not be read: asked again when it is shown again.
    void pageFailed(quint64 generation, int first);
    quint64 generation() const { return m_generation; }

    // The cell's text where its row is held; empty where not.
    QString cell(int row, int column) const;
    bool isHeld(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Rows from `first` came in and are shown.
    void rowsArrived(int first, int count);

private:
    struct Page
    {
        QList<Row> rows;
        quint64 lastUse = 0;
    };
    const Row *rowAt(int row) const;
    void want(int page) const;
    void fetchNext() const;
    void keepWithinBound();

    QStringList m_headers;
    Fetch m_fetch;
    int m_wholeTextColumn = -1;
    int m_rowCount = 0;
    quint64 m_generation = 0;
    // Changed by data(), which the view calls as it paints.
    mutable QHash<int, Page> m_pages;
    mutable quint64 m_uses = 0;
    // Pages wanted and not held, the last wanted last; one asked at a time.
    mutable QList<int> m_wanted;
    mutable int m_asked = -1;
};
