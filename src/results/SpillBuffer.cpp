// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/SpillBuffer.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Holds appended bytes in memory until they pass the bound, then moves them to an unnamed
// temporary file and sends all later bytes there. append() decides where bytes go, spill() makes
// the move once, and giveTo() plays everything back in order from whichever place holds it. A
// failed write or spill clears m_whole for good; giveTo() does not look at that flag, so a caller
// asks isWhole() first. The writes here go on after a signal or a partial write.
bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

}  // namespace

SpillBuffer::SpillBuffer(qsizetype memoryBytes) : m_memoryBytes(memoryBytes) { }

void SpillBuffer::append(QByteArrayView bytes)
{
    if (!m_whole)
        return;
    // The bound itself still fits: with a bound of 10 and 6 bytes held, 4 more stay in memory, and
    // the next byte spills all 10 before it is written. Once there is a file nothing goes back to
    // memory, which keeps the order.
    if (!m_file.isValid() && m_memory.size() + bytes.size() <= m_memoryBytes) {
        m_memory.append(bytes);
        return;
    }
    if (!m_file.isValid() && !spill()) {
        m_whole = false;
        return;
    }
    if (!writeAll(m_file.get(), bytes.data(), bytes.size())) {
        m_whole = false;
        return;
    }
    m_fileSize += bytes.size();
}

bool SpillBuffer::spill()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    m_file.reset(::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!m_file.isValid()) {
        // A file system without unnamed files: a named one, gone at once.
        QByteArray name = folder + "/migunok-XXXXXX";
        // mkostemp() writes the chosen name over the X's in `name`, and that is the name unlinked
        // below. The file lives on until its descriptor is closed.
        m_file.reset(::mkostemp(name.data(), O_CLOEXEC));
        if (!m_file.isValid())
            return false;
        ::unlink(name.constData());
    }
    if (!writeAll(m_file.get(), m_memory.constData(), m_memory.size()))
        return false;
    m_fileSize = m_memory.size();
    // Assigning an empty array gives up the memory, now that the file holds the bytes.
    m_memory = QByteArray();
    return true;
}

bool SpillBuffer::giveTo(const std::function<void(QByteArrayView)> &take) const
{
    if (!m_file.isValid()) {
        if (!m_memory.isEmpty())
            take(m_memory);
        return true;
    }
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    for (qint64 offset = 0; offset < m_fileSize;) {
        // pread() leaves the file's write position alone, so the bytes can be given more than once
        // and a later append() still lands at the end.
        const ssize_t n = ::pread(m_file.get(), piece.data(), size_t(piece.size()), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // An end of file before m_fileSize means that bytes are missing, so 0 is a failure here as
        // well.
        if (n <= 0)
            return false;
        take(QByteArrayView(piece.constData(), n));
        offset += n;
    }
    return true;
}
