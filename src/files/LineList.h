// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// An ordered list of text lines whose whole text ends every line with CR LF.
// Cutting a text into lines differs from QString::split: only the text before
// the first NUL counts, CR LF, a lone CR and a lone LF each end one line while
// LF CR ends two, and a text ending in a line end has no empty last line.

#include <QString>
#include <QStringList>
#include <QStringView>

class LineList
{
public:
    LineList() = default;

    int count() const { return static_cast<int>(m_lines.size()); }
    const QString &at(int index) const { return m_lines.at(index); }
    void replace(int index, const QString &line) { m_lines[index] = line; }
    void append(const QString &line) { m_lines.append(line); }
    void clear() { m_lines.clear(); }

    QString text() const;
    void setText(QStringView text);

    const QStringList &lines() const { return m_lines; }
    bool operator==(const LineList &other) const = default;

private:
    QStringList m_lines;
};
