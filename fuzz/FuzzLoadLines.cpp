// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading a file of any bytes.

#include "FuzzInput.h"
#include "FuzzTempDir.h"

#include "files/TextFileStore.h"
#include "platform/TextCodec.h"

#include <QFile>

namespace {

// The store reads in pieces of this size and drops each piece's bytes from
// its first NUL on.
constexpr size_t kPiece = 61440;

QList<QByteArray> ReferenceLines(const uint8_t *data, size_t size)
{
    QByteArray kept;
    for (size_t start = 0; start < size; start += kPiece) {
        const size_t end = std::min(size, start + kPiece);
        size_t stop = start;
        while (stop < end && data[stop] != 0)
            ++stop;
        kept.append(reinterpret_cast<const char *>(data + start), static_cast<qsizetype>(stop - start));
    }
    QList<QByteArray> lines;
    qsizetype pos = 0;
    while (pos < kept.size()) {
        qsizetype stop = pos;
        while (stop < kept.size() && kept[stop] != '\r' && kept[stop] != '\n')
            ++stop;
        lines.append(kept.mid(pos, stop - pos));
        pos = stop;
        if (pos < kept.size() && kept[pos] == '\r')
            ++pos;
        if (pos < kept.size() && kept[pos] == '\n')
            ++pos;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzFolder() + QStringLiteral("/История.txt");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }

    LineList list;
    list.append(QStringLiteral("left from before"));
    FUZZ_CHECK(loadLines(list, FilePlace::of(path)));

    const QList<QByteArray> expected = ReferenceLines(data, size);
    FUZZ_CHECK(list.count() == expected.size());
    for (int i = 0; i < list.count(); ++i) {
        const QString &line = list.at(i);
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n') && !line.contains(QChar(u'\0')));
        // Every byte other than NUL comes back as it was.
        FUZZ_CHECK(encodeCp1251(line) == expected[i]);
    }
    return 0;
}
