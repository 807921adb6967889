#include "platform/files.h"

#include "platform/files_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>

namespace {

bool lessName(const QString &a, const QString &b)
{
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

bool isPlainFileName(const QString &name)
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
    const QString parent = QFileInfo(path).path();
    const QString name = QFileInfo(path).fileName();
    if (!name.isEmpty() && folderExists(findEntry(parent, name)))
        return true;
    return QDir().mkdir(path);
}
