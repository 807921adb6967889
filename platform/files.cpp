/*
 * Looks up names without regard to letter case on a POSIX file system. findEntry tries the exact
 * path first, and otherwise scans one listing from sortedEntries, sorted by lessName, so the
 * choice among names differing only in case is the same on every call. The existing*, ensure*,
 * resolvePath and findDataFile helpers build on findEntry together with stat checks. listMatching
 * filters the same kind of listing with a DOS wildcard matcher. No state is kept between calls, so
 * each call reads the disk afresh.
 */
#include "platform/files.h"

#include "platform/files_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool lessName(const QString &a, const QString &b)
{
    // A tie without regard to case is broken case-sensitively, so "A.dat" sorts before "a.dat" on
    // every run.
    const int ci = QString::compare(a, b, Qt::CaseInsensitive);
    if (ci != 0)
        return ci < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

// DOS-style wildcard match (* and ?), without regard to letter case.
bool wildcardMatch(const QString &pattern, const QString &name)
{
    const QString p = pattern.toCaseFolded();
    const QString s = name.toCaseFolded();
    // The matching is greedy with backtracking: star remembers the last '*' and mark the name
    // position it began at, and each mismatch lets that star swallow one more character. For
    // "*.dat" against "a.dat", '.' first fails against 'a', then matches from mark 1.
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
    // Stars left over at the end of the pattern match the empty rest.
    while (pi < p.size() && p.at(pi) == QLatin1Char('*'))
        ++pi;
    return pi == p.size();
}

} // namespace

bool isSingleComponent(const QString &name)
{
    // A backslash passes here; isPlainFileName is the check that refuses it as well.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString joinPath(const QString &dir, const QString &name)
{
    if (dir.endsWith(QLatin1Char('/')))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}

// Every entry of a folder (hidden ones included), sorted.
// One listing of the folder, read with readdir: the kind of each entry comes
// with its name, and only a link or an entry of unknown kind is looked at
// with stat. A link counts as what it points to (a broken one as a file),
// as with QDir's filters.
QStringList sortedEntries(const QString &dir, QDir::Filters filters)
{
    QStringList names;
    // A NUL would cut the native name short, so such a path lists nothing.
    if (dir.isEmpty() || dir.contains(QChar(0)))
        return names;
    // O_DIRECTORY makes the open fail on anything that is not a folder; the descriptor is kept so
    // that fstatat can look up the entries relative to it.
    const int fd = ::open(QFile::encodeName(dir).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    DIR *d = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!d) {
        // After a successful fdopendir the DIR owns fd and closedir closes it; only a failed
        // fdopendir leaves fd to close here.
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    const bool files = filters & QDir::Files;
    const bool folders = filters & (QDir::Dirs | QDir::AllDirs);
    while (const dirent *e = ::readdir(d)) {
        const char *n = e->d_name;
        // Skips only "." and ".."; hidden entries are kept.
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st;
            // Flag 0 follows links, so a link to a folder counts as a folder, while a failed stat,
            // such as that of a broken link, counts as a file.
            folder = ::fstatat(fd, n, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder ? folders : files)
            names << QFile::decodeName(n);
    }
    ::closedir(d);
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

bool isPlainFileName(const QString &name)
{
    return isSingleComponent(name) && !name.contains(QLatin1Char('\\'));
}

QString findDataFile(const QString &programDir, const QString &contentRoot, const QString &name)
{
    // programDir is tried first, so its data folder wins over the content root's.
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

QString findEntry(const QString &dir, const QString &name)
{
    if (dir.isEmpty() || dir.contains(QChar(0)) || !isSingleComponent(name))
        return QString();
    const QString exact = joinPath(dir, name);
    // QFileInfo::exists follows links, so a broken link is also found through isSymLink, under its
    // exact name.
    if (QFileInfo::exists(exact) || QFileInfo(exact).isSymLink())
        return exact;
    // The folder is listed only when dir is a folder; otherwise the lookup ends here.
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
    // Every part is checked before any lookup, so "a//b", "../x" or an empty relative (which
    // splits to one empty part) gives "".
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (!isSingleComponent(part))
            return QString();
    }
    QString cur = base;
    // Once a component is missing, the later ones are not looked up: they cannot exist, and they
    // keep their given spelling.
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
    // stat follows links, so a link to a regular file counts as a file.
    return statPath(path, &st) && S_ISREG(st.st_mode);
}

bool folderExists(const QString &path)
{
    struct stat st;
    return statPath(path, &st) && S_ISDIR(st.st_mode);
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

QString entryForWrite(const QString &dir, const QString &name)
{
    const QString existing = findEntry(dir, name);
    if (!existing.isEmpty())
        return existing;
    return joinPath(dir, name);
}

QString existingEntry(const QString &dir, const QString &name)
{
    if (dir.isEmpty())
        return QString();
    const QString p = findEntry(dir, name);
    // findEntry may find a folder, so fileExists keeps only regular files.
    return fileExists(p) ? p : QString();
}

QString existingEntry(const QString &dir, const QString &sub, const QString &name)
{
    if (dir.isEmpty())
        return QString();
    const QString folder = findEntry(dir, sub);
    if (folder.isEmpty() || !folderExists(folder))
        return QString();
    return existingEntry(folder, name);
}

QString existingFolder(const QString &dir, const QString &name)
{
    if (dir.isEmpty())
        return QString();
    const QString p = findEntry(dir, name);
    return !p.isEmpty() && folderExists(p) ? p : QString();
}

bool ensureFolder(const QString &dir)
{
    if (dir.isEmpty())
        return false;
    if (folderExists(dir))
        return true;
    return QDir().mkpath(dir);
}

bool ensureSubfolder(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    if (folderExists(path))
        return true;
    // The parent is taken as written; only the last component is looked up without regard to case.
    const QString parent = QFileInfo(path).path();
    const QString name = QFileInfo(path).fileName();
    if (!name.isEmpty() && folderExists(findEntry(parent, name)))
        return true;
    // mkdir does not make parents, so a missing parent gives false.
    return QDir().mkdir(path);
}
