// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/LineList.h"

// Joins the stored lines into one CR LF text and cuts such a text back into lines. text() sums the
// sizes first, two extra per line, to allocate once; setText() replaces the whole list.
QString LineList::text() const
{
    qsizetype size = 0;
    for (const QString &line : m_lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString &line : m_lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

void LineList::setText(QStringView text)
{
    m_lines.clear();
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text = text.left(nul);

    qsizetype pos = 0;
    const qsizetype end = text.size();
    while (pos < end) {
        qsizetype stop = pos;
        while (stop < end && text[stop] != u'\r' && text[stop] != u'\n')
            ++stop;
        m_lines.append(text.mid(pos, stop - pos).toString());
        pos = stop;
        // Taking an optional CR and then an optional LF makes "a\r\nb" two lines, but "a\n\rb"
        // three, the middle one empty.
        if (pos < end && text[pos] == u'\r')
            ++pos;
        if (pos < end && text[pos] == u'\n')
            ++pos;
    }
}
