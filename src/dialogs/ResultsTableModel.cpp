// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/ResultsTableModel.h"

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QPalette>

#include <algorithm>

namespace {

// Serves a table of known length from a small store of pages, reading a page once a view asks for
// the text of a cell in it. A miss in data() queues the page, fetchNext() sends one request at a
// time, and setPage() or pageFailed() takes the answer and sends the next. reset() raises the
// generation, so answers to requests made before it store nothing. data() stamps a page it reads
// from with a rising counter, and the lowest stamp marks the page to drop.
const QString kNotYetRead = QStringLiteral("…");

}  // namespace

ResultsTableModel::ResultsTableModel(const QStringList &headers, QObject *parent)
    : QAbstractTableModel(parent), m_headers(headers)
{ }

void ResultsTableModel::reset(int rowCount, int first, const QList<Row> &rows)
{
    beginResetModel();
    // Raised before the new rows are put in, since setPage() compares against it. Answers still
    // under way for the old rows no longer match, which is why m_asked can be cleared here too.
    ++m_generation;
    m_rowCount = std::max(rowCount, 0);
    m_pages.clear();
    m_wanted.clear();
    m_asked = -1;
    endResetModel();
    // Called after the reset has ended, so that dataChanged() is not sent in the middle of it.
    setPage(m_generation, first, rows);
}

void ResultsTableModel::setPage(quint64 generation, int first, const QList<Row> &rows)
{
    if (generation != m_generation)
        return;
    const int page = first / kPageRows;
    // Freed before the rows are looked at, so that an empty answer does not block the requests
    // after it.
    if (page == m_asked)
        m_asked = -1;
    // Only whole pages are asked for; a short one is the table's end, and
    // none at all holds nothing to keep (the table is shorter than it was).
    if (first % kPageRows == 0 && first < m_rowCount && !rows.isEmpty()) {
        // The new page takes the highest stamp, so keepWithinBound() drops some other one.
        m_pages.insert(page, {rows.mid(0, kPageRows), ++m_uses});
        m_wanted.removeAll(page);
        keepWithinBound();
        // Rows past the table's end are not announced: with 450 rows, a page from 400 reports at
        // most 50.
        const int count = int(std::min<qsizetype>(rows.size(), m_rowCount - first));
        if (count > 0) {
            emit dataChanged(index(first, 0), index(first + count - 1, columnCount() - 1));
            emit rowsArrived(first, count);
        }
    }
    fetchNext();
}

void ResultsTableModel::pageFailed(quint64 generation, int first)
{
    // Both must match, or a late failure from before a reset would free the place of a request
    // still under way.
    if (generation == m_generation && first / kPageRows == m_asked)
        m_asked = -1;
    fetchNext();
}

void ResultsTableModel::keepWithinBound()
{
    while (m_pages.size() > kMaxPages) {
        auto oldest = m_pages.begin();
        for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        m_pages.erase(oldest);
    }
}

const ResultsTableModel::Row *ResultsTableModel::rowAt(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return nullptr;
    const auto page = m_pages.find(row / kPageRows);
    if (page == m_pages.end())
        return nullptr;
    const int at = row % kPageRows;
    // A short page has no row at the higher offsets. The pointer leads into m_pages and holds only
    // until pages are next added or dropped.
    return at < page->rows.size() ? &page->rows.at(at) : nullptr;
}

QString ResultsTableModel::cell(int row, int column) const
{
    const Row *found = rowAt(row);
    return found && column >= 0 && column < found->cells.size() ? found->cells.at(column) : QString();
}

bool ResultsTableModel::isHeld(int row) const
{
    return rowAt(row) != nullptr;
}

void ResultsTableModel::want(int page) const
{
    if (page == m_asked)
        return;
    // Moved to the end, where fetchNext() takes from: with 3, 4, 5 waiting, wanting 3 again gives
    // 4, 5, 3, and 3 is read next.
    m_wanted.removeAll(page);
    m_wanted.append(page);
    // Pages scrolled past long ago are not read at all.
    while (m_wanted.size() > kMaxPages)
        m_wanted.removeFirst();
    fetchNext();
}

void ResultsTableModel::fetchNext() const
{
    if (m_asked >= 0 || m_wanted.isEmpty() || !m_fetch)
        return;
    // Set before the call, so that an answer given within the call itself finds its request noted.
    m_asked = m_wanted.takeLast();
    m_fetch(m_generation, m_asked * kPageRows, kPageRows);
}

int ResultsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int ResultsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant ResultsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount)
        return {};
    const int pageNumber = index.row() / kPageRows;
    const auto page = m_pages.find(pageNumber);
    if (page == m_pages.end()) {
        // Only the text starts a read; fonts, colours and tips of a row not held are left at the
        // view's defaults.
        if (role == Qt::DisplayRole) {
            want(pageNumber);
            return kNotYetRead;
        }
        return {};
    }
    page->lastUse = ++m_uses;
    const int at = index.row() % kPageRows;
    if (at >= page->rows.size())
        return {};
    const Row &row = page->rows.at(at);
    const QString text = index.column() < row.cells.size() ? row.cells.at(index.column()) : QString();
    switch (role) {
    case Qt::DisplayRole: return text;
    case Qt::TextAlignmentRole: {
        // Figures line up on the right, names, dates and words on the left.
        static const QLocale russian(QLocale::Russian);
        // Judged by the text in the Russian form: "1000,5" is a number, while a date or an empty
        // cell is not and goes left.
        bool isNumber = false;
        russian.toDouble(text, &isNumber);
        return int((isNumber ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::FontRole:
        if (!row.highlight.isEmpty()) {
            QFont bold = QApplication::font();
            bold.setBold(true);
            return bold;
        }
        break;
    case Qt::BackgroundRole:
        if (!row.highlight.isEmpty())
            return QApplication::palette().color(QPalette::AlternateBase);
        break;
    case Qt::ToolTipRole: {
        QStringList tip;
        if (index.column() == m_wholeTextColumn && !text.isEmpty())
            tip << text;
        if (!row.highlight.isEmpty())
            tip << row.highlight;
        if (!tip.isEmpty())
            return tip.join(u'\n');
        break;
    }
    default: break;
    }
    return {};
}

QVariant ResultsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A word split for two lines is joined again in two steps: the break after its hyphen becomes
    // a space, then hyphen and space go together. The order matters, as the second step looks for
    // the space the first one puts in.
    if (orientation == Qt::Horizontal && section >= 0 && section < m_headers.size()) {
        if (role == Qt::DisplayRole)
            return m_headers.at(section);
        // Said on one line.
        if (role == Qt::AccessibleTextRole)
            return QString(m_headers.at(section)).replace(u'\n', u' ').replace(QStringLiteral("- "), QString());
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
