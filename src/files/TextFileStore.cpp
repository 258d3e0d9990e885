#include "files/TextFileStore.h"

#include "files/FolderLock.h"
#include "files/TextHelpers.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kChunkSize = 61440;

// A path with no folder part lives in the root folder, as the old drive root.
QString FolderOf(const QString &path)
{
    const QString dir = dirOf(path);
    return dir.isEmpty() ? QStringLiteral("/") : dir;
}

QString JoinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

struct ScannedEntry
{
    FoldedEntry Entry;
    mode_t Mode = 0;  // of the chosen regular file
};

ScannedEntry Scan(const QString &path)
{
    ScannedEntry result;
    const QString folder = FolderOf(path);
    const QString wanted = foldCase(fileNameOf(path));
    if (wanted.isEmpty())
        return result;

    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // A folder that is not there holds nothing; one we may not look into
        // may hold the file, so it must not be created over.
        if (errno != ENOENT && errno != ENOTDIR)
            result.Entry.Kind = EntryKind::Other;
        return result;
    }
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        result.Entry.Kind = EntryKind::Other;
        return result;
    }

    const QString exactName = fileNameOf(path);
    QString chosen;
    bool chosenExact = false;
    bool sawOther = false;
    while (const dirent *item = ::readdir(dir)) {
        const QString name = QFile::decodeName(item->d_name);
        if (foldCase(name) != wanted)
            continue;
        struct stat info
        { };
        // Symlinks are never followed: outside input must not steer a write.
        if (::fstatat(::dirfd(dir), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISREG(info.st_mode)) {
            sawOther = true;
            continue;
        }
        const bool exact = name == exactName;
        if (chosen.isEmpty() || (exact && !chosenExact)) {
            chosen = name;
            chosenExact = exact;
            result.Mode = info.st_mode;
        }
    }
    ::closedir(dir);

    if (!chosen.isEmpty()) {
        result.Entry.Kind = EntryKind::File;
        result.Entry.ActualPath = JoinPath(folder, chosen);
    } else if (sawOther) {
        result.Entry.Kind = EntryKind::Other;
    }
    return result;
}

// Reads a regular file whole. Each piece read is cut at its first NUL. A read
// error part way fails the whole read: loading half a file and writing it back
// would cut the file short.
bool ReadFileBytes(const QString &actualPath, QByteArray &collected)
{
    // O_NONBLOCK and O_NOFOLLOW: a FIFO or a symlink swapped in after the scan
    // must neither hang the program nor be followed.
    const int fd = ::open(QFile::encodeName(actualPath).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info
    { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }

    collected.clear();
    collected.reserve(static_cast<qsizetype>(info.st_size));
    QByteArray buffer(kChunkSize, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), static_cast<size_t>(kChunkSize));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        const QByteArrayView piece(buffer.constData(), n);
        const qsizetype nul = piece.indexOf('\0');
        collected.append(nul >= 0 ? piece.first(nul) : piece);
    }
    ::close(fd);
    return ok;
}

bool ReadFileText(const QString &actualPath, QString &text)
{
    QByteArray collected;
    if (!ReadFileBytes(actualPath, collected))
        return false;
    text = decodeCp1251(collected);
    return true;
}

// True when loading the bytes into a line list and writing the list back
// gives the same bytes: every byte survives decoding and encoding, and every
// line ends in CR LF. A log the program wrote itself always does, and then
// adding a line is adding its bytes, without decoding and splitting the whole
// log (which made a 1 MB log cost tens of milliseconds per line).
bool RewritesUnchanged(QByteArrayView bytes)
{
    static const auto survives = [] {
        std::array<bool, 256> table {};
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            table[b] = encodeCp1251(decodeCp1251(QByteArrayView(&byte, 1))) == QByteArrayView(&byte, 1);
        }
        table['\r'] = table['\n'] = table[0] = false;  // checked as line ends below
        return table;
    }();
    const qsizetype size = bytes.size();
    // A last line with no line end (or one cut short at a NUL) gets its CR LF
    // from the rewrite; added bytes would run on in the same line.
    if (size > 0 && !bytes.endsWith("\r\n"))
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (survives[b])
            continue;
        if (b != '\r' || i + 1 >= size || bytes[i + 1] != '\n')
            return false;
        ++i;
    }
    return true;
}

// Replaces the file by a complete new one: QSaveFile writes an unnamed
// temporary file (O_TMPFILE) in the same folder and only on commit links it
// in and renames it over the old one, so a full disk or a killed process
// leaves the old content or the new, and no half-written file behind.
bool WriteFileBytes(const QString &target, const ScannedEntry &scanned, const QByteArray &bytes)
{
    // A file with no write bit at all is read-only; root would write anyway.
    if (scanned.Entry.Kind == EntryKind::File && (scanned.Mode & 0222) == 0)
        return false;

    QSaveFile file(target);
    // Unbuffered: a buffered write that fails only when flushed inside
    // commit() goes unnoticed there, and an empty file would replace the old.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    for (qsizetype done = 0; done < bytes.size();) {
        const qsizetype piece = std::min(kChunkSize, bytes.size() - done);
        const qint64 written = file.write(bytes.constData() + done, piece);
        if (written <= 0) {
            file.cancelWriting();
            break;
        }
        done += written;
    }
    // QSaveFile gives the new file the old one's permission bits.
    return file.commit();
}

bool WriteFileText(const QString &target, const ScannedEntry &scanned, const QString &text)
{
    return WriteFileBytes(target, scanned, encodeCp1251(text));
}

QString TargetFor(const QString &path, const ScannedEntry &scanned)
{
    if (scanned.Entry.Kind == EntryKind::File)
        return scanned.Entry.ActualPath;
    const QString name = fileNameOf(path);
    return name.isEmpty() ? QString() : JoinPath(FolderOf(path), name);
}

// An existence test leaves the process in the tested file's folder, as it
// always has; the program itself uses full paths only.
bool EnterFolder(const QString &path)
{
    return QDir::setCurrent(FolderOf(path));
}

}  // namespace

FoldedEntry LookupFolded(const QString &path)
{
    return Scan(path).Entry;
}

bool FileExistsFolded(const QString &path)
{
    if (!EnterFolder(path))
        return false;
    return LookupFolded(path).Kind == EntryKind::File;
}

bool LoadLines(LineList &list, const QString &path)
{
    if (!cp1251Available())
        return false;
    EnterFolder(path);
    FolderLock lock;
    if (!lock.Acquire(FolderOf(path), FolderLock::Mode::Shared))
        return false;
    const ScannedEntry scanned = Scan(path);
    if (scanned.Entry.Kind != EntryKind::File) {
        list.clear();
        return false;
    }
    QString text;
    if (!ReadFileText(scanned.Entry.ActualPath, text))
        return false;
    list.setText(text);
    return true;
}

bool SaveLines(const LineList &list, const QString &path)
{
    if (!cp1251Available())
        return false;
    FolderLock lock;
    if (!lock.Acquire(FolderOf(path), FolderLock::Mode::Exclusive))
        return false;
    const ScannedEntry scanned = Scan(path);
    if (scanned.Entry.Kind == EntryKind::Other)
        return false;
    const QString target = TargetFor(path, scanned);
    if (target.isEmpty())
        return false;
    return WriteFileText(target, scanned, list.text());
}

void AppendLine(const QString &path, const QString &line)
{
    if (!cp1251Available())
        return;
    EnterFolder(path);
    // One exclusive lock from the read to the rewrite, so that a line another
    // copy of the program appends in between is not lost. flock belongs to
    // the open folder, so the read and write below take no lock of their own.
    FolderLock lock;
    if (!lock.Acquire(FolderOf(path), FolderLock::Mode::Exclusive))
        return;
    const ScannedEntry scanned = Scan(path);
    if (scanned.Entry.Kind == EntryKind::Other)
        return;
    const QString target = TargetFor(path, scanned);
    if (target.isEmpty())
        return;
    QByteArray bytes;
    // A file that cannot be read keeps its lines: it is not replaced by the
    // one new line.
    if (scanned.Entry.Kind == EntryKind::File && !ReadFileBytes(scanned.Entry.ActualPath, bytes))
        return;
    if (!RewritesUnchanged(bytes)) {
        LineList list;
        list.setText(decodeCp1251(bytes));
        bytes = encodeCp1251(list.text());
    }
    bytes += encodeCp1251(line);
    bytes += "\r\n";
    WriteFileBytes(target, scanned, bytes);
}

void CreateFileIfMissing(const QString &path)
{
    FolderLock lock;
    if (!lock.Acquire(FolderOf(path), FolderLock::Mode::Exclusive))
        return;
    const ScannedEntry scanned = Scan(path);
    if (scanned.Entry.Kind != EntryKind::Missing)
        return;
    const QString target = TargetFor(path, scanned);
    if (target.isEmpty())
        return;
    // O_EXCL: an existing file, or anything swapped in since the scan, is
    // never truncated or followed.
    const int fd = ::open(QFile::encodeName(target).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd >= 0)
        ::close(fd);
}
