#include "markbook/readonly_fs.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// Opens read-only without changing the access time where allowed.
int openQuietly(const QByteArray &path, int flags)
{
    int fd = ::open(path.constData(), flags | O_RDONLY | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::open(path.constData(), flags | O_RDONLY | O_CLOEXEC);
    return fd;
}

qint64 toMs(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

bool listFolderOnce(const QString &dir, QList<FolderEntry> *out, int maxEntries)
{
    out->clear();
    if (dir.isEmpty() || dir.contains(QChar(0)))
        return false;
    const int fd = openQuietly(nativePath(dir), O_DIRECTORY);
    if (fd < 0)
        return false;
    DIR *d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return false;
    }
    while (out->size() < maxEntries) {
        const struct dirent *e = ::readdir(d);
        if (!e)
            break;
        const char *n = e->d_name;
        if ((n[0] == '.' && n[1] == 0) || (n[0] == '.' && n[1] == '.' && n[2] == 0))
            continue;
        FolderEntry entry;
        entry.name = QFile::decodeName(n);
        if (e->d_type == DT_DIR) {
            entry.isFolder = true;
        } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st
            { };
            entry.isFolder = ::fstatat(fd, n, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        out->append(entry);
    }
    ::closedir(d); // closes fd
    return true;
}

ReadStatus readFileOnce(const QString &path, QByteArray *out, qint64 maxBytes, qint64 *modifiedMs)
{
    out->clear();
    if (path.isEmpty() || path.contains(QChar(0)))
        return ReadStatus::Missing;
    const int fd = openQuietly(nativePath(path), 0);
    if (fd < 0)
        return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
    struct stat st
    { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadStatus::Unreadable;
    }
    if (modifiedMs)
        *modifiedMs = toMs(st.st_mtim);
    if (st.st_size > maxBytes) {
        ::close(fd);
        return ReadStatus::TooLarge;
    }
    out->resize(qsizetype(st.st_size));
    qsizetype got = 0;
    while (got < out->size()) {
        const ssize_t r = ::read(fd, out->data() + got, size_t(out->size() - got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            ::close(fd);
            out->clear();
            return ReadStatus::Unreadable;
        }
        if (r == 0)
            break;
        got += r;
    }
    out->resize(got);
    ::close(fd);
    return ReadStatus::Ok;
}

qint64 fileModifiedMs(const QString &path)
{
    struct stat st
    { };
    if (path.isEmpty() || ::stat(nativePath(path).constData(), &st) != 0)
        return -1;
    return toMs(st.st_mtim);
}

bool isFolder(const QString &path)
{
    struct stat st
    { };
    return !path.isEmpty() && !path.contains(QChar(0)) &&
           ::stat(nativePath(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString pickEntry(const QList<FolderEntry> &entries, const QString &name, bool wantFolder)
{
    QString best;
    for (const FolderEntry &e : entries) {
        if (e.isFolder != wantFolder)
            continue;
        if (e.name == name)
            return e.name;
        if (e.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (best.isEmpty() || e.name < best)
            best = e.name;
    }
    return best;
}
