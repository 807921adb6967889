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

// Copies every byte of the open file `in` into the open file `out`.
bool copyBytes(int in, int out)
{
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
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
    m_folders.append(Folder{dir, fd, quint64(st.st_dev)});
    return int(m_folders.size() - 1);
}

int CopyBatch::add(const QString &src, const QString &dst, bool replace)
{
    Copy c;
    c.source = src;
    c.target = dst;
    c.replace = replace;
    const int index = int(m_copies.size());
    struct stat st;
    if (m_committed || !statPath(src, &st) || !S_ISREG(st.st_mode) || dst.isEmpty() ||
        dst.contains(QChar(0)) || QFileInfo(dst).fileName().isEmpty()) {
        m_copies.append(c);
        return index;
    }
    const QFileInfo dstInfo(dst);
    c.target = dstInfo.absoluteFilePath();
    c.folder = folderFor(dstInfo.absolutePath());
    const int out = c.folder < 0 ? -1 : createCopyTemp(m_folders.at(c.folder).path, &c.temp);
    if (out < 0) {
        m_copies.append(c);
        return index;
    }
    c.archive = fileAttributes(src) == 32;
    bool ok = false;
    if (m_writer) {
        ok = closeChecked(out) && m_writer(src, c.temp) &&
             ::chmod(QFile::encodeName(c.temp).constData(), copyMode(c.archive)) == 0;
    } else {
        const int in = ::open(QFile::encodeName(src).constData(), O_RDONLY | O_CLOEXEC);
        ok = in >= 0 && copyBytes(in, out) && ::fchmod(out, copyMode(c.archive)) == 0;
        if (in >= 0)
            ::close(in);
        ok = closeChecked(out) && ok;
    }
    c.ok = ok;
    if (!ok)
        discard(c);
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
        if (!sameFileContent(c.source, c.temp) || !renameInto(c.temp, c.target, c.replace)) {
            c.ok = false;
            discard(c);
            continue;
        }
        c.temp.clear();
        renamed[c.folder] = true;
        if (!carryArchiveAttribute(c.target, c.archive))
            c.ok = false;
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
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    if (fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        const QByteArray ba = fa.read(64 * 1024);
        const QByteArray bb = fb.read(64 * 1024);
        if (ba != bb)
            return false;
        if (ba.isEmpty())
            break;
    }
    return fb.atEnd() || fb.read(1).isEmpty();
}
