#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isSingleComponent(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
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
    QStringList names = d.entryList(filters | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::NoSort);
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

int fileAttributes(const QString &path)
{
    struct stat st;
    if (!statPath(path, &st))
        return -1;
    return (st.st_mode & S_IXUSR) ? 32 : 0;
}

bool setArchiveBit(const QString &path, bool on)
{
    struct stat st;
    if (!statPath(path, &st))
        return false;
    mode_t mode = st.st_mode & 07777;
    mode = on ? (mode | S_IXUSR) : (mode & ~mode_t(S_IXUSR));
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

QStringList listMatching(const QString &dir, const QString &pattern)
{
    QStringList out;
    if (dir.isEmpty() || pattern.isEmpty() || pattern.contains(QLatin1Char('/'))
        || pattern.contains(QChar(0)))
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

bool copyFileAtomic(const QString &src, const QString &dst)
{
    struct stat st;
    if (!statPath(src, &st) || !S_ISREG(st.st_mode) || dst.isEmpty() || dst.contains(QChar(0)))
        return false;
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QFileInfo dstInfo(dst);
    QTemporaryFile tmp(joinPath(dstInfo.absolutePath(), QStringLiteral(".zelcopy.XXXXXX")));
    if (!tmp.open())
        return false;
    QByteArray buf;
    while (!in.atEnd()) {
        buf = in.read(64 * 1024);
        if (buf.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (tmp.write(buf) != buf.size())
            return false;
        if (buf.isEmpty())
            break;
    }
    if (!tmp.flush())
        return false;
    const mode_t mode = 0644 | (st.st_mode & S_IXUSR);
    if (::fchmod(tmp.handle(), mode) != 0)
        return false;
    ::fsync(tmp.handle());
    const QByteArray from = QFile::encodeName(tmp.fileName());
    const QByteArray to = QFile::encodeName(dstInfo.absoluteFilePath());
    if (std::rename(from.constData(), to.constData()) != 0)
        return false;
    tmp.setAutoRemove(false);
    return true;
}

bool removeFile(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    return QFile::remove(path);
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
