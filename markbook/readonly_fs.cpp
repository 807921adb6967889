/*
 * Reads a folder tree through POSIX descriptors. A FolderHandle holds one open folder descriptor
 * that its copies share, and listing, reading and time lookups resolve each name relative to it
 * with openat or fstatat. Every open adds read-only, non-blocking and close-on-exec flags, and
 * tries O_NOATIME first. Files are opened with O_NOFOLLOW and read only after fstat shows a
 * regular file. errno values are mapped to FolderStatus or ReadStatus.
 */
#include "markbook/readonly_fs.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Read-only, never blocking on a pipe or a device, closed on exec.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

// Opens without changing the access time where allowed.
int openQuietly(int dirFd, const char *name, int flags)
{
    // The system refuses O_NOATIME with EPERM on a file the caller does not own; only that error
    // triggers the retry, so any other failure keeps its first errno.
    int fd = ::openat(dirFd, name, flags | kReadFlags | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::openat(dirFd, name, flags | kReadFlags);
    return fd;
}

qint64 toMs(const struct timespec &t)
{
    // Whole milliseconds, nanoseconds truncated: 5 s and 999999999 ns give 5999.
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool usableName(const QByteArray &native)
{
    // An embedded NUL would cut the C string short and name another entry, so such names, and
    // empty ones, are refused before any system call.
    return !native.isEmpty() && !native.contains('\0');
}

EntryKind kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISLNK(mode))
        return EntryKind::Link;
    return S_ISREG(mode) ? EntryKind::File : EntryKind::Other;
}

EntryKind kindOf(int dirFd, const struct dirent *e)
{
    switch (e->d_type) {
    case DT_DIR:
        return EntryKind::Folder;
    case DT_LNK:
        return EntryKind::Link;
    case DT_REG:
        return EntryKind::File;
    // Some file systems leave d_type unknown; then the entry's own stat, without following a link,
    // decides.
    case DT_UNKNOWN: {
        struct stat st
        { };
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return EntryKind::Other;
        return kindOf(st.st_mode);
    }
    default:
        return EntryKind::Other;
    }
}

FolderStatus folderFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FolderStatus::Missing;
    // ELOOP comes from O_NOFOLLOW meeting a link, or from too many links along the path.
    case ELOOP:
        return FolderStatus::Link;
    default:
        return FolderStatus::Unreadable;
    }
}

// Opens the folder `native` of dirFd; -1 when it cannot be, *status (when
// given) telling why.
int openFolder(int dirFd, const QByteArray &native, int flags, FolderStatus *status)
{
    int fd = -1;
    FolderStatus result = FolderStatus::Missing;
    if (usableName(native)) {
        fd = openQuietly(dirFd, native.constData(), flags);
        result = fd < 0 ? folderFailure(errno) : FolderStatus::Ok;
    }
    if (status)
        *status = result;
    return fd;
}

ReadStatus readOpened(int fd, QByteArray *out, qint64 maxBytes, qint64 *modifiedMs)
{
    struct stat st
    { };
    if (::fstat(fd, &st) != 0)
        return ReadStatus::Unreadable;
    if (!S_ISREG(st.st_mode))
        return ReadStatus::NotRegular;
    if (modifiedMs)
        *modifiedMs = toMs(st.st_mtim);
    // The size is checked before any buffer is allocated; the read loop below can still meet more
    // bytes if the file grew since fstat.
    if (st.st_size > maxBytes)
        return ReadStatus::TooLarge;
    // one byte more than the size, to see a file that grew (up to the bound)
    out->resize(qsizetype(std::min<qint64>(st.st_size + 1, maxBytes + 1)));
    qsizetype got = 0;
    while (got < out->size()) {
        const ssize_t r = ::read(fd, out->data() + got, size_t(out->size() - got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            out->clear();
            return ReadStatus::Unreadable;
        }
        // A zero read is end of file; a file that shrank leaves got below the buffer size, and the
        // final resize cuts the buffer to what was read.
        if (r == 0)
            break;
        got += r;
    }
    // This only happens when the stated size was exactly maxBytes and the file grew meanwhile: a
    // limit of 100 gives a 101-byte buffer, and 101 bytes read means too large.
    if (got > maxBytes) {
        out->clear();
        return ReadStatus::TooLarge;
    }
    out->resize(got);
    return ReadStatus::Ok;
}

ReadStatus readFailure(int error)
{
    switch (error) {
    case ENOENT:
        return ReadStatus::Missing;
    case ELOOP:
        return ReadStatus::Link;
    case ENXIO: // a socket, or a pipe's other end that nobody opened
        return ReadStatus::NotRegular;
    default:
        return ReadStatus::Unreadable;
    }
}

} // namespace

// ---- folders -----------------------------------------------------------------

FolderHandle::FolderHandle(int fd, const QString &path)
    : m_fd(new int(fd),
           [](const int *p) {
               ::close(*p);
               delete p;
           }),
      m_path(path)
{ }

FolderHandle FolderHandle::open(const QString &path, FolderStatus *status)
{
    // Links anywhere in a user-named path are followed; O_DIRECTORY makes a non-folder fail with
    // ENOTDIR, which is reported as Missing.
    const int fd = openFolder(AT_FDCWD, QFile::encodeName(path), O_DIRECTORY, status);
    return fd < 0 ? FolderHandle() : FolderHandle(fd, path);
}

FolderHandle FolderHandle::child(const FolderEntry &entry, FolderStatus *status) const
{
    if (!isOpen()) {
        if (status)
            *status = FolderStatus::Missing;
        return {};
    }
    // The stored bytes are resolved again with O_NOFOLLOW, so a link that replaced the folder
    // after listing is refused.
    const int fd = openFolder(*m_fd, entry.native, O_DIRECTORY | O_NOFOLLOW, status);
    return fd < 0 ? FolderHandle() : FolderHandle(fd, pathOf(entry.name));
}

QString FolderHandle::pathOf(const QString &name) const
{
    // No slash is added when the path already ends in one, as "/" does.
    return m_path.endsWith(QLatin1Char('/')) ? m_path + name : m_path + QLatin1Char('/') + name;
}

bool listFolder(const FolderHandle &dir, QList<FolderEntry> *out, int maxEntries)
{
    out->clear();
    if (!dir.isOpen())
        return false;
    // readdir consumes the descriptor it is given: list through a copy
    const int fd = ::openat(dir.fd(), ".", O_DIRECTORY | kReadFlags);
    if (fd < 0)
        return false;
    // On success the DIR owns fd; only when fdopendir fails must fd be closed here.
    DIR *d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return false;
    }
    // Every kept entry counts toward the cap; with maxEntries 12, a folder of 20 entries lists 12
    // and still returns true.
    while (out->size() < maxEntries) {
        const struct dirent *e = ::readdir(d);
        if (!e)
            break;
        const char *n = e->d_name;
        if ((n[0] == '.' && n[1] == 0) || (n[0] == '.' && n[1] == '.' && n[2] == 0))
            continue;
        FolderEntry entry;
        entry.native = QByteArray(n);
        entry.name = QString::fromUtf8(entry.native);
        entry.kind = kindOf(fd, e);
        out->append(std::move(entry));
    }
    ::closedir(d); // closes fd
    return true;
}

bool listFolderOnce(const QString &dir, QList<FolderEntry> *out, int maxEntries)
{
    out->clear();
    return listFolder(FolderHandle::open(dir), out, maxEntries);
}

// ---- files -------------------------------------------------------------------

ReadStatus readFileAt(const FolderHandle &dir, const QByteArray &native, QByteArray *out,
                      qint64 maxBytes, qint64 *modifiedMs)
{
    out->clear();
    if (!dir.isOpen() || !usableName(native))
        return ReadStatus::Missing;
    // The name is looked up only in this folder's descriptor; a link fails with ELOOP, which
    // readFailure reports as Link.
    const int fd = openQuietly(dir.fd(), native.constData(), O_NOFOLLOW);
    if (fd < 0)
        return readFailure(errno);
    const ReadStatus status = readOpened(fd, out, maxBytes, modifiedMs);
    ::close(fd);
    return status;
}

ReadStatus readFileOnce(const QString &path, QByteArray *out, qint64 maxBytes, qint64 *modifiedMs)
{
    out->clear();
    const QByteArray native = QFile::encodeName(path);
    if (!usableName(native))
        return ReadStatus::Missing;
    const int fd = openQuietly(AT_FDCWD, native.constData(), O_NOFOLLOW);
    if (fd < 0)
        return readFailure(errno);
    const ReadStatus status = readOpened(fd, out, maxBytes, modifiedMs);
    ::close(fd);
    return status;
}

qint64 modifiedAt(const FolderHandle &dir, const QByteArray &native)
{
    struct stat st
    { };
    // AT_SYMLINK_NOFOLLOW gives a link's own time; a closed folder, a bad name or a failed stat
    // all give -1.
    if (!dir.isOpen() || !usableName(native) ||
        ::fstatat(dir.fd(), native.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    return toMs(st.st_mtim);
}

bool isFolder(const QString &path)
{
    struct stat st
    { };
    const QByteArray native = QFile::encodeName(path);
    // Unlike the other lookups, stat here follows links, so a link to a folder counts as a folder.
    return usableName(native) && ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---- names -------------------------------------------------------------------

const FolderEntry *findEntry(const QList<FolderEntry> &entries, const QString &name, EntryKind kind)
{
    const FolderEntry *best = nullptr;
    for (const FolderEntry &e : entries) {
        if (e.kind != kind)
            continue;
        // An exact match returns at once; otherwise, among the case-insensitive matches, the
        // lowest in QString's code-unit order wins, so for "Data" with entries "data" and "DATA"
        // the result is "DATA".
        if (e.name == name)
            return &e;
        if (e.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!best || e.name < best->name)
            best = &e;
    }
    return best;
}

QString pickEntry(const QList<FolderEntry> &entries, const QString &name, bool wantFolder)
{
    const FolderEntry *e =
            findEntry(entries, name, wantFolder ? EntryKind::Folder : EntryKind::File);
    return e ? e->name : QString();
}
