#include "files/FolderLock.h"

#include "platform/RandomSource.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
constexpr int kTries = 300;
constexpr int kPauseSpanMs = 10;
} // namespace

FolderLock::~FolderLock()
{
    // Closing the descriptor releases the lock with it.
    if (fd_ >= 0)
        ::close(fd_);
}

bool FolderLock::Acquire(const QString &folder, Mode mode)
{
    if (fd_ >= 0)
        return false;
    const QByteArray name = QFile::encodeName(folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;

    // Never block inside flock: a held lock is waited out in short random
    // pauses, a bounded number of times, like a clash over a shared file.
    const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int failed = 0;
    while (failed < kTries) {
        if (::flock(fd, operation) == 0) {
            fd_ = fd;
            return true;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            break;
        ++failed;
        QThread::msleep(static_cast<unsigned long>(SharedRandom().Random(kPauseSpanMs)));
    }
    ::close(fd);
    return false;
}
