#include "platform/atomic_copy.h"

#include "platform/archive_bit.h"
#include "platform/files.h"
#include "platform/files_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kCopyTempPrefix(".zelcopy.");

// A temporary file of a copy younger than this may belong to a copy under way
// in another live process; an older one is stale whoever made it.
constexpr qint64 kStaleCopyTempSeconds = 24 * 60 * 60;

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// One read, tried again when a signal cut it short: bytes read, 0 at the
// end, -1 on an error.
ssize_t readSome(int fd, char *buf, size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buf, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// Copies every byte of the open file `in` into the open file `out`.
bool copyBytes(int in, int out)
{
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = readSome(in, buf, sizeof buf);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!writeAll(out, buf, size_t(n)))
            return false;
    }
}

bool closeChecked(int fd)
{
    return ::close(fd) == 0 || errno == EINTR;
}

// A source at most this big is read once and its bytes kept for the
// comparison with its copy (answer records and page statuses are a few
// hundred bytes).
constexpr qsizetype kKeptBytes = 64 * 1024;

// Opens a file for reading without waiting on a fifo or a device; -1 when
// it cannot be opened or is no regular file. *st gets its stat.
int openRegular(const QString &path, struct stat *st)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return -1;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads from `fd` until its end or until `out` holds more than `limit`
// bytes; false on a read error.
bool readUpTo(int fd, QByteArray *out, qsizetype limit)
{
    out->clear();
    char buf[16 * 1024];
    while (out->size() <= limit) {
        const ssize_t n = readSome(fd, buf, sizeof buf);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out->append(buf, qsizetype(n));
    }
    return true;
}

// True when the file `fd` (of `size` bytes by its stat) holds exactly `bytes`.
bool holdsBytes(int fd, qint64 size, const QByteArray &bytes)
{
    if (size != bytes.size())
        return false;
    QByteArray read;
    return readUpTo(fd, &read, bytes.size()) && read == bytes;
}

// Mode of a copy: readable by all, writable by its owner, the source's
// archive attribute (from its folder's list where it keeps one).
mode_t copyMode(bool archive)
{
    return 0644 | (archive ? S_IXUSR : 0);
}

// Gives a copy in place the archive attribute of its source where its mode
// bit did not carry it (a folder that keeps a list). False when it could not.
bool carryArchiveAttribute(const QString &target, bool archive)
{
    const int now = fileAttributes(target);
    if (now < 0)
        return false;
    if ((now == 32) == archive)
        return true;
    // An unmarked copy that merely shows the bit (a file system that shows it
    // on every file) is left alone unless its folder keeps a list already.
    if (!archive && !keepsArchiveList(QFileInfo(target).path()))
        return true;
    return setArchiveBit(target, archive);
}

// Creates a new, empty temporary file in `dir`; its path goes to *path.
int createCopyTemp(const QString &dir, QString *path)
{
    static quint32 sequence = 0;
    const QString stem =
            joinPath(dir, kCopyTempPrefix) + QString::number(qint64(::getpid())) + QLatin1Char('.');
    for (int tries = 0; tries < 32; ++tries) {
        const quint32 salt = tries < 8 ? 0 : QRandomGenerator::global()->generate();
        const QString candidate =
                stem + QString::number(++sequence) +
                (salt ? QLatin1Char('-') + QString::number(salt, 16) : QString()) +
                QStringLiteral(".tmp");
        const QByteArray native = QFile::encodeName(candidate);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            *path = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// Flushes the data of one file to the disk.
bool syncFileData(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fdatasync(fd) == 0;
    return closeChecked(fd) && ok;
}

// Process id written into a temporary file's name, or 0.
qint64 copyTempOwner(const QString &name)
{
    const QString rest = name.mid(kCopyTempPrefix.size());
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        return 0;
    bool ok = false;
    const qint64 pid = rest.left(dot).toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

bool processAlive(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

bool writeFileCopy(const QString &src, const QString &dst)
{
    struct stat st;
    if (!statPath(src, &st) || !S_ISREG(st.st_mode) || dst.isEmpty() || dst.contains(QChar(0)))
        return false;
    const int in = ::open(QFile::encodeName(src).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(QFile::encodeName(dst).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    const bool archive = fileAttributes(src) == 32;
    bool ok = copyBytes(in, out) && ::fchmod(out, copyMode(archive)) == 0;
    ::close(in);
    ok = closeChecked(out) && ok;
    return ok;
}

bool isCopyTempName(const QString &name)
{
    return name.startsWith(kCopyTempPrefix);
}

int removeStaleCopyTemps(const QString &dir)
{
    if (dir.isEmpty() || dir.contains(QChar(0)) || !folderExists(dir))
        return 0;
    const qint64 self = qint64(::getpid());
    const qint64 now = qint64(::time(nullptr));
    int removed = 0;
    for (const QString &name : sortedEntries(dir, QDir::Files)) {
        if (!isCopyTempName(name))
            continue;
        const QString path = joinPath(dir, name);
        const QByteArray native = QFile::encodeName(path);
        struct stat st;
        if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const qint64 owner = copyTempOwner(name);
        const bool old = now - qint64(st.st_mtime) > kStaleCopyTempSeconds;
        if (owner != 0 && owner != self && processAlive(owner) && !old)
            continue; // perhaps another program's copy under way
        if (::unlink(native.constData()) == 0)
            ++removed;
    }
    return removed;
}

CopyBatch::CopyBatch(Writer writer) : m_writer(std::move(writer)) { }

CopyBatch::~CopyBatch()
{
    for (Copy &c : m_copies)
        discard(c);
    for (const Folder &f : m_folders) {
        if (f.fd >= 0)
            ::close(f.fd);
    }
}

void CopyBatch::discard(Copy &copy)
{
    if (!copy.temp.isEmpty())
        ::unlink(QFile::encodeName(copy.temp).constData());
    copy.temp.clear();
}

// The target folder, opened before anything is written into it: a flush of
// its file system then reports every write error since.
int CopyBatch::folderFor(const QString &dir)
{
    for (qsizetype i = 0; i < m_folders.size(); ++i) {
        if (m_folders.at(i).path == dir)
            return int(i);
    }
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    m_folders.append(Folder{dir, fd, quint64(st.st_dev), FolderMarks(dir)});
    return int(m_folders.size() - 1);
}

CopyBatch::Stamp CopyBatch::stampOf(const struct stat &st)
{
    constexpr qint64 kNsPerSecond = 1000000000;
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * kNsPerSecond + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * kNsPerSecond + st.st_ctim.tv_nsec};
}

const FolderMarks &CopyBatch::sourceMarks(const QString &source)
{
    const QString dir = QFileInfo(source).path();
    if (dir != m_sourceDir) {
        m_sourceDir = dir;
        m_sourceMarks = FolderMarks(dir);
    }
    return m_sourceMarks;
}

// Writes the open source `in` into the open temporary file `out` (closed
// here), keeping the source's bytes when it is small.
bool CopyBatch::stage(Copy &c, int in, int out)
{
    const mode_t mode = copyMode(c.archive);
    if (m_writer) {
        c.kept = readUpTo(in, &c.bytes, kKeptBytes) && c.bytes.size() <= kKeptBytes;
        if (!c.kept)
            c.bytes.clear();
        return closeChecked(out) && m_writer(c.source, c.temp) &&
               ::chmod(QFile::encodeName(c.temp).constData(), mode) == 0;
    }
    if (!readUpTo(in, &c.bytes, kKeptBytes)) {
        ::close(out);
        return false;
    }
    c.kept = c.bytes.size() <= kKeptBytes;
    bool ok = writeAll(out, c.bytes.constData(), size_t(c.bytes.size())) &&
              (c.kept || copyBytes(in, out)) && ::fchmod(out, mode) == 0;
    if (!c.kept)
        c.bytes.clear();
    struct stat st;
    // the mode as the file system keeps it (the bit may not stick)
    c.copyMarked = ok && ::fstat(out, &st) == 0 && (st.st_mode & S_IXUSR) != 0;
    return closeChecked(out) && ok;
}

int CopyBatch::add(const QString &src, const QString &dst, bool replace)
{
    Copy c;
    c.source = src;
    c.target = dst;
    c.replace = replace;
    const int index = int(m_copies.size());
    struct stat st;
    const int in = m_committed || dst.isEmpty() || dst.contains(QChar(0)) ||
                                   QFileInfo(dst).fileName().isEmpty()
                           ? -1
                           : openRegular(src, &st);
    if (in < 0) {
        m_copies.append(c);
        return index;
    }
    const QFileInfo dstInfo(dst);
    c.target = dstInfo.absoluteFilePath();
    c.folder = folderFor(dstInfo.absolutePath());
    const int out = c.folder < 0 ? -1 : createCopyTemp(m_folders.at(c.folder).path, &c.temp);
    if (out < 0) {
        ::close(in);
        m_copies.append(c);
        return index;
    }
    c.stamp = stampOf(st);
    c.archive = sourceMarks(src).attributes(src, st) == 32;
    c.ok = stage(c, in, out);
    ::close(in);
    if (!c.ok) {
        c.bytes.clear();
        discard(c);
    }
    m_copies.append(c);
    return index;
}

void CopyBatch::flushAll()
{
    // Copies still on their way, by the file system of their folder.
    QList<quint64> devices;
    QHash<quint64, QList<int>> byDevice;
    QHash<quint64, int> firstFolder;
    for (qsizetype i = 0; i < m_copies.size(); ++i) {
        const Copy &c = m_copies.at(i);
        if (!c.ok)
            continue;
        const quint64 dev = m_folders.at(c.folder).device;
        if (!byDevice.contains(dev))
            devices << dev;
        byDevice[dev] << int(i);
        if (!firstFolder.contains(dev) || c.folder < firstFolder.value(dev))
            firstFolder.insert(dev, c.folder);
    }
    for (const quint64 dev : devices) {
        const QList<int> &members = byDevice[dev];
        bool eachFile = members.size() == 1;
#ifdef __linux__
        if (!eachFile) {
            if (::syncfs(m_folders.at(firstFolder.value(dev)).fd) == 0)
                continue;
            if (errno != ENOSYS) {
                for (int i : members) {
                    m_copies[i].ok = false;
                    discard(m_copies[i]);
                }
                continue;
            }
            eachFile = true;
        }
#else
        eachFile = true;
#endif
        for (int i : members) {
            if (!syncFileData(m_copies.at(i).temp)) {
                m_copies[i].ok = false;
                discard(m_copies[i]);
            }
        }
    }
}

namespace {

// Renames `from` to `to`; without `replace` only while `to` does not exist
// (atomically where the file system can: RENAME_NOREPLACE).
bool renameInto(const QString &from, const QString &to, bool replace)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (replace)
        return std::rename(a.constData(), b.constData()) == 0;
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // A file system without it (some network mounts): the check just before.
    struct stat st;
    return ::lstat(b.constData(), &st) != 0 && errno == ENOENT &&
           std::rename(a.constData(), b.constData()) == 0;
}

} // namespace

void CopyBatch::commit()
{
    if (m_committed)
        return;
    m_committed = true;
    flushAll();
    QList<bool> renamed(m_folders.size(), false);
    for (Copy &c : m_copies) {
        if (!c.ok)
            continue;
        // A copy that differs from its source never replaces the old file.
        if (!copyHoldsSource(c) || !renameInto(c.temp, c.target, c.replace)) {
            c.ok = false;
            c.bytes.clear();
            discard(c);
            continue;
        }
        c.temp.clear();
        c.bytes.clear();
        renamed[c.folder] = true;
        carryMark(c);
    }
    for (qsizetype f = 0; f < m_folders.size(); ++f) {
        if (!renamed.at(f) || ::fsync(m_folders.at(f).fd) == 0)
            continue;
        // The new names may not be on the disk: the copies count as not
        // arrived (each target holds a whole file, old or new).
        for (Copy &c : m_copies) {
            if (c.folder == int(f))
                c.ok = false;
        }
    }
}

// The temporary file, read back, holds the source's bytes: those kept when
// the source is as it was read, else the source's as it is now.
bool CopyBatch::copyHoldsSource(const Copy &c) const
{
    if (!c.kept)
        return sameFileContent(c.source, c.temp);
    struct stat st;
    if (!statPath(c.source, &st) || !S_ISREG(st.st_mode))
        return false;
    if (!(stampOf(st) == c.stamp))
        return sameFileContent(c.source, c.temp);
    struct stat tst;
    const int fd = openRegular(c.temp, &tst);
    if (fd < 0)
        return false;
    const bool same = holdsBytes(fd, qint64(tst.st_size), c.bytes);
    ::close(fd);
    return same;
}

// Gives the copy in place its source's archive attribute where its mode did
// not carry it (see carryArchiveAttribute).
void CopyBatch::carryMark(Copy &c)
{
    Folder &folder = m_folders[c.folder];
    if (!m_writer && !folder.marks.keepsList()) {
        struct stat st
        { };
        st.st_mode = S_IFREG | (c.copyMarked ? S_IXUSR : 0);
        if ((folder.marks.attributes(c.target, st) == 32) == c.archive)
            return;
    }
    if (!carryArchiveAttribute(c.target, c.archive))
        c.ok = false;
    folder.marks = FolderMarks(folder.path);
}

bool CopyBatch::arrived(int index) const
{
    return m_committed && index >= 0 && index < m_copies.size() && m_copies.at(index).ok;
}

QString CopyBatch::source(int index) const
{
    return index >= 0 && index < m_copies.size() ? m_copies.at(index).source : QString();
}

QString CopyBatch::target(int index) const
{
    return index >= 0 && index < m_copies.size() ? m_copies.at(index).target : QString();
}

bool copyFileAtomic(const QString &src, const QString &dst)
{
    CopyBatch batch;
    const int index = batch.add(src, dst);
    batch.commit();
    return batch.arrived(index);
}

bool sameFileContent(const QString &a, const QString &b)
{
    struct stat sa, sb;
    const int fa = openRegular(a, &sa);
    if (fa < 0)
        return false;
    const int fb = openRegular(b, &sb);
    bool same = fb >= 0 && sa.st_size == sb.st_size;
    char ba[16 * 1024], bb[16 * 1024];
    while (same) {
        const ssize_t na = readSome(fa, ba, sizeof ba);
        if (na <= 0) {
            // both at their end (a read error counts as a difference)
            same = na == 0 && readSome(fb, bb, 1) == 0;
            break;
        }
        ssize_t got = 0;
        while (same && got < na) {
            const ssize_t nb = readSome(fb, bb + got, size_t(na - got));
            same = nb > 0;
            got += nb > 0 ? nb : 0;
        }
        same = same && std::memcmp(ba, bb, size_t(na)) == 0;
    }
    ::close(fa);
    if (fb >= 0)
        ::close(fb);
    return same;
}
