/*
 * Resolves names inside folders through findEntry, so an existing entry of any letter case is
 * reused rather than duplicated. It also wraps existence checks and folder creation. The lookups
 * and ensureFolder return "" or false for an empty directory.
 */
#include "grading/paths_util.h"

#include "platform/files.h"

#include <QDir>

QString entryForWrite(const QString &dir, const QString &name)
{
    const QString existing = findEntry(dir, name);
    if (!existing.isEmpty())
        return existing;
    // No entry of any case exists, so the name is used as given.
    return dir + QLatin1Char('/') + name;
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
    // The subfolder must exist as a folder; a file of that name gives "".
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
    // mkpath also creates missing parent folders and returns false on failure.
    return QDir().mkpath(dir);
}
