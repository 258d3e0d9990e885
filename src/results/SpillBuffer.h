// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Bytes held back until it is known that all of them can be given: kept in
// memory up to a bound, and past it in a temporary file that has no name
// (O_TMPFILE, else one removed as soon as it is made), so that memory stays
// bounded whatever the size, and nothing is left behind, even by a kill.

#include "files/UniqueFd.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

class SpillBuffer
{
public:
    static constexpr qsizetype kMemoryBytes = 8 * 1024 * 1024;

    explicit SpillBuffer(qsizetype memoryBytes = kMemoryBytes);

    void append(QByteArrayView bytes);
    // False when bytes could not be kept (no temporary file could be made
    // or written, and memory is past its bound): they were lost.
    bool isWhole() const { return m_whole; }
    bool isSpilled() const { return m_file.isValid(); }
    // Every byte, in order, in pieces; false when the temporary file could
    // not be read back.
    bool giveTo(const std::function<void(QByteArrayView)> &take) const;

private:
    bool spill();

    qsizetype m_memoryBytes;
    QByteArray m_memory;
    UniqueFd m_file;
    qint64 m_fileSize = 0;
    bool m_whole = true;
};
