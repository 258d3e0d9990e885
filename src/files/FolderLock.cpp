#include "files/FolderLock.h"

#include "platform/RandomSource.h"

#include <QFile>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kTries = 300;
constexpr int kPauseSpanMs = 10;

// A waiting copy of the program only tries between its pauses, while the
// holder may take the lock again a few microseconds after letting it go; with
// a steady stream of writes the waiter could then use up all its tries and
// lose its line. So a process that let a lock go a moment ago waits longer
// than the longest pause (plus some slack) before it tries again, which gives
// every waiter one free try in between.
constexpr std::chrono::milliseconds kStepBack(kPauseSpanMs + 5);

using Clock = std::chrono::steady_clock;
constexpr Clock::rep kNeverReleased = -1;
std::atomic<Clock::rep> lastRelease {kNeverReleased};

thread_local bool singleTry = false;

void StepBackAfterOwnRelease()
{
    const Clock::rep stamp = lastRelease.load();
    if (stamp == kNeverReleased)
        return;
    const auto since = Clock::now() - Clock::time_point(Clock::duration(stamp));
    if (since >= Clock::duration::zero() && since < kStepBack)
        std::this_thread::sleep_for(kStepBack - since);
}

}  // namespace

FolderLock::~FolderLock()
{
    // Closing the descriptor releases the lock with it.
    if (m_folder.isValid()) {
        m_folder.reset();
        lastRelease.store(Clock::now().time_since_epoch().count());
    }
}

FileResult FolderLock::acquire(const QString &folder, Mode mode)
{
    if (m_folder.isValid())
        return FileResult::failure(FileError::LockBusy, folder);
    UniqueFd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isValid()) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return FileResult::failure(FileError::FolderMissing, folder, error);
        return FileResult::fromErrno(error, FileError::ReadFailed, folder);
    }

    // Never block inside flock: a held lock is waited out in short random
    // pauses, a bounded number of times, like a clash over a shared file.
    const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (!singleTry)
        StepBackAfterOwnRelease();
    const int tries = singleTry ? 1 : kTries;
    int failed = 0;
    while (failed < tries) {
        if (::flock(fd.get(), operation) == 0) {
            m_folder = std::move(fd);
            return {};
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return FileResult::fromErrno(errno, FileError::ReadFailed, folder);
        if (++failed == tries)
            break;
        QThread::msleep(static_cast<unsigned long>(sharedRandom().bounded(kPauseSpanMs)));
    }
    return FileResult::failure(FileError::LockBusy, folder, EWOULDBLOCK);
}

SingleLockTry::SingleLockTry() : m_previous(singleTry)
{
    singleTry = true;
}

SingleLockTry::~SingleLockTry()
{
    singleTry = m_previous;
}
