// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Cutting any text into lines and joining it again.

#include "FuzzInput.h"

#include "files/LineList.h"

namespace {

QString WithoutLineEnds(QStringView text)
{
    QString out;
    for (QChar c : text)
        if (c != u'\r' && c != u'\n')
            out.append(c);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzText(data, size);
    LineList list;
    list.setText(text);

    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const QStringView counted = nul >= 0 ? QStringView(text).left(nul) : QStringView(text);

    qsizetype ends = 0;
    for (QChar c : counted)
        ends += (c == u'\r' || c == u'\n') ? 1 : 0;
    FUZZ_CHECK(list.count() <= ends + 1);
    FUZZ_CHECK((list.count() == 0) == counted.isEmpty());

    QString joined;
    for (const QString &line : list.lines()) {
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n') && !line.contains(QChar(u'\0')));
        joined += line;
    }
    // Only line ends are taken out, and nothing past the first NUL comes in.
    FUZZ_CHECK(joined == WithoutLineEnds(counted));

    const QString whole = list.text();
    FUZZ_CHECK(whole.size() == joined.size() + 2 * list.count());
    LineList again;
    again.setText(whole);
    FUZZ_CHECK(again == list);
    FUZZ_CHECK(again.text() == whole);
    // A text that already ends every line with CR LF comes back unchanged.
    if (whole == counted)
        FUZZ_CHECK(list.text() == text.left(counted.size()));
    return 0;
}
