#include "platform/files.h"

#include "platform/textfile.h"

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

bool isSingleComponent(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString joinPath(const QString &dir, const QString &name)
{
    if (dir.endsWith(QLatin1Char('/')))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}

bool lessName(const QString &a, const QString &b)
{
    const int ci = QString::compare(a, b, Qt::CaseInsensitive);
    if (ci != 0)
        return ci < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

// Every entry of a folder (hidden ones included), sorted.
QStringList sortedEntries(const QString &dir, QDir::Filters filters)
{
    QDir d(dir);
    QStringList names =
            d.entryList(filters | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(names.begin(), names.end(), lessName);
    return names;
}

bool statPath(const QString &path, struct stat *st)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    const QByteArray native = QFile::encodeName(path);
    return ::stat(native.constData(), st) == 0;
}

// DOS-style wildcard match (* and ?), without regard to letter case.
bool wildcardMatch(const QString &pattern, const QString &name)
{
    const QString p = pattern.toCaseFolded();
    const QString s = name.toCaseFolded();
    qsizetype pi = 0, si = 0, star = -1, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p.at(pi) == QLatin1Char('?') || p.at(pi) == s.at(si))) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p.at(pi) == QLatin1Char('*')) {
            star = pi++;
            mark = si;
        } else if (star >= 0) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p.at(pi) == QLatin1Char('*'))
        ++pi;
    return pi == p.size();
}

} // namespace

bool IsPlainFileName(const QString &name)
{
    return isSingleComponent(name) && !name.contains(QLatin1Char('\\'));
}

QString findDataFile(const QString &programDir, const QString &contentRoot, const QString &name)
{
    for (const QString &base : {programDir, contentRoot}) {
        if (base.isEmpty())
            continue;
        const QString data = findEntry(base, QStringLiteral("data"));
        if (data.isEmpty() || !folderExists(data))
            continue;
        const QString file = findEntry(data, name);
        if (!file.isEmpty() && fileExists(file))
            return file;
    }
    return QString();
}

bool hasArchiveBit(const QString &path)
{
    return fileAttributes(path) == 32;
}

QString findEntry(const QString &dir, const QString &name)
{
    if (dir.isEmpty() || dir.contains(QChar(0)) || !isSingleComponent(name))
        return QString();
    const QString exact = joinPath(dir, name);
    if (QFileInfo::exists(exact) || QFileInfo(exact).isSymLink())
        return exact;
    if (!QFileInfo(dir).isDir())
        return QString();
    const QStringList names = sortedEntries(dir, QDir::AllEntries);
    for (const QString &n : names) {
        if (QString::compare(n, name, Qt::CaseInsensitive) == 0)
            return joinPath(dir, n);
    }
    return QString();
}

QString resolvePath(const QString &base, const QString &relative)
{
    if (base.isEmpty() || base.contains(QChar(0)))
        return QString();
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (!isSingleComponent(part))
            return QString();
    }
    QString cur = base;
    bool exists = true;
    for (const QString &part : parts) {
        QString found;
        if (exists)
            found = findEntry(cur, part);
        if (found.isEmpty()) {
            exists = false;
            cur = joinPath(cur, part);
        } else {
            cur = found;
        }
    }
    return cur;
}

bool fileExists(const QString &path)
{
    struct stat st;
    return statPath(path, &st) && S_ISREG(st.st_mode);
}

bool folderExists(const QString &path)
{
    struct stat st;
    return statPath(path, &st) && S_ISDIR(st.st_mode);
}

namespace {

// A folder whose file system cannot keep the owner-execute bit (FAT, exFAT,
// some network mounts: chmod fails, or seems to work and changes nothing)
// keeps the archive attribute of its files in this list instead, one file
// name per line (UTF-8). While the list exists, the mode bits of the folder's
// files are not looked at. Its name matches no "*.dat" listing.
const QLatin1String kArchiveListName(".zelarchive.lst");
constexpr qint64 kMaxArchiveListBytes = 256 * 1024;
constexpr int kMaxArchiveListNames = 8192;

ArchiveBitLoss &simulatedLoss()
{
    static ArchiveBitLoss loss;
    return loss;
}

bool underSimulatedLoss(const QString &path)
{
    const ArchiveBitLoss &loss = simulatedLoss();
    if (loss.root.isEmpty())
        return false;
    return path.startsWith(loss.root + QLatin1Char('/'));
}

QString archiveListIn(const QString &dir)
{
    return joinPath(dir, kArchiveListName);
}

// Names in the folder's list; false when the folder has none.
bool readArchiveList(const QString &dir, QStringList *names)
{
    QFile f(archiveListIn(dir));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.read(kMaxArchiveListBytes);
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray &line : lines) {
        if (names->size() >= kMaxArchiveListNames)
            break;
        const QString name = QString::fromUtf8(line);
        if (isSingleComponent(name) && !names->contains(name))
            *names << name;
    }
    return true;
}

// Writes the list atomically. An empty list stays: on a file system that
// shows the bit on every file, it says that none of them is marked.
bool writeArchiveList(const QString &dir, const QStringList &names)
{
    QByteArray bytes;
    for (const QString &n : names)
        bytes += n.toUtf8() + '\n';
    return writeFileAtomic(archiveListIn(dir), bytes);
}

bool modeBitSet(const QString &path, const struct stat &st)
{
    if (underSimulatedLoss(path))
        return simulatedLoss().alwaysSet;
    return (st.st_mode & S_IXUSR) != 0;
}

// Sets the owner-execute bit; true when the file shows it as asked afterwards.
bool setModeBit(const QString &path, const struct stat &st, bool on)
{
    if (underSimulatedLoss(path))
        return simulatedLoss().alwaysSet == on;
    mode_t mode = st.st_mode & 07777;
    mode = on ? (mode | S_IXUSR) : (mode & ~mode_t(S_IXUSR));
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        return false;
    struct stat after;
    return statPath(path, &after) && ((after.st_mode & S_IXUSR) != 0) == on;
}

bool setListed(const QString &dir, QStringList names, const QString &name, bool on)
{
    const bool listed = names.contains(name);
    if (listed == on)
        return true;
    if (on)
        names << name;
    else
        names.removeAll(name);
    return writeArchiveList(dir, names);
}

} // namespace

void simulateArchiveBitLoss(const ArchiveBitLoss &loss)
{
    simulatedLoss() = loss;
}

int fileAttributes(const QString &path)
{
    struct stat st;
    if (!statPath(path, &st))
        return -1;
    const QFileInfo info(path);
    QStringList listed;
    if (readArchiveList(info.path(), &listed))
        return listed.contains(info.fileName()) ? 32 : 0;
    return modeBitSet(path, st) ? 32 : 0;
}

bool setArchiveBit(const QString &path, bool on)
{
    struct stat st;
    if (!statPath(path, &st))
        return false;
    const QFileInfo info(path);
    const QString dir = info.path();
    const QString name = info.fileName();
    QStringList listed;
    if (readArchiveList(dir, &listed))
        return setListed(dir, listed, name, on);
    if (setModeBit(path, st, on))
        return true;
    // The bit does not stick here: from now on the folder keeps a list.
    // Nothing else in it can have been marked (each mark is read back), so
    // the list starts with this file alone, or empty.
    return writeArchiveList(dir, on ? QStringList{name} : QStringList());
}

QStringList listMatching(const QString &dir, const QString &pattern)
{
    QStringList out;
    if (dir.isEmpty() || pattern.isEmpty() || pattern.contains(QLatin1Char('/')) ||
        pattern.contains(QChar(0)))
        return out;
    // "*.*" means every file, also one without a dot in its name.
    const QString p = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
    const QStringList names = sortedEntries(dir, QDir::Files);
    for (const QString &n : names) {
        if (wildcardMatch(p, n))
            out << n;
    }
    return out;
}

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
    QStringList listed;
    if (!archive && !readArchiveList(QFileInfo(target).path(), &listed))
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

CopyBatch::CopyBatch(Writer writer) : writer_(std::move(writer)) { }

CopyBatch::~CopyBatch()
{
    for (Copy &c : copies_)
        discard(c);
    for (const Folder &f : folders_) {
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
    for (qsizetype i = 0; i < folders_.size(); ++i) {
        if (folders_.at(i).path == dir)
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
    folders_.append(Folder{dir, fd, quint64(st.st_dev)});
    return int(folders_.size() - 1);
}

int CopyBatch::add(const QString &src, const QString &dst, bool replace)
{
    Copy c;
    c.source = src;
    c.target = dst;
    c.replace = replace;
    const int index = int(copies_.size());
    struct stat st;
    if (committed_ || !statPath(src, &st) || !S_ISREG(st.st_mode) || dst.isEmpty() ||
        dst.contains(QChar(0)) || QFileInfo(dst).fileName().isEmpty()) {
        copies_.append(c);
        return index;
    }
    const QFileInfo dstInfo(dst);
    c.target = dstInfo.absoluteFilePath();
    c.folder = folderFor(dstInfo.absolutePath());
    const int out = c.folder < 0 ? -1 : createCopyTemp(folders_.at(c.folder).path, &c.temp);
    if (out < 0) {
        copies_.append(c);
        return index;
    }
    c.archive = fileAttributes(src) == 32;
    bool ok = false;
    if (writer_) {
        ok = closeChecked(out) && writer_(src, c.temp) &&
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
    copies_.append(c);
    return index;
}

void CopyBatch::flushAll()
{
    // Copies still on their way, by the file system of their folder.
    QList<quint64> devices;
    QHash<quint64, QList<int>> byDevice;
    QHash<quint64, int> firstFolder;
    for (qsizetype i = 0; i < copies_.size(); ++i) {
        const Copy &c = copies_.at(i);
        if (!c.ok)
            continue;
        const quint64 dev = folders_.at(c.folder).device;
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
            if (::syncfs(folders_.at(firstFolder.value(dev)).fd) == 0)
                continue;
            if (errno != ENOSYS) {
                for (int i : members) {
                    copies_[i].ok = false;
                    discard(copies_[i]);
                }
                continue;
            }
            eachFile = true;
        }
#else
        eachFile = true;
#endif
        for (int i : members) {
            if (!syncFileData(copies_.at(i).temp)) {
                copies_[i].ok = false;
                discard(copies_[i]);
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
    if (committed_)
        return;
    committed_ = true;
    flushAll();
    QList<bool> renamed(folders_.size(), false);
    for (Copy &c : copies_) {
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
    for (qsizetype f = 0; f < folders_.size(); ++f) {
        if (!renamed.at(f) || ::fsync(folders_.at(f).fd) == 0)
            continue;
        // The new names may not be on the disk: the copies count as not
        // arrived (each target holds a whole file, old or new).
        for (Copy &c : copies_) {
            if (c.folder == int(f))
                c.ok = false;
        }
    }
}

bool CopyBatch::arrived(int index) const
{
    return committed_ && index >= 0 && index < copies_.size() && copies_.at(index).ok;
}

QString CopyBatch::source(int index) const
{
    return index >= 0 && index < copies_.size() ? copies_.at(index).source : QString();
}

QString CopyBatch::target(int index) const
{
    return index >= 0 && index < copies_.size() ? copies_.at(index).target : QString();
}

bool copyFileAtomic(const QString &src, const QString &dst)
{
    CopyBatch batch;
    const int index = batch.add(src, dst);
    batch.commit();
    return batch.arrived(index);
}

bool removeFile(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    if (!QFile::remove(path))
        return false;
    // A file of that name made later starts unmarked, as a new file does.
    const QFileInfo info(path);
    QStringList listed;
    if (readArchiveList(info.path(), &listed)) {
        if (listed.contains(info.fileName()))
            setListed(info.path(), listed, info.fileName(), false);
        // The list goes with the folder's last file, so the folder can go.
        if (sortedEntries(info.path(), QDir::AllEntries) == QStringList{QString(kArchiveListName)})
            ::unlink(QFile::encodeName(archiveListIn(info.path())).constData());
    }
    return true;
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
