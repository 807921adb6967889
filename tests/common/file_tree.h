#pragma once
// The files below a folder, for tests that check what a step left where.
#include <QDir>
#include <QDirIterator>
#include <QStringList>

// The paths of the files below `dir` (any depth), relative to it and sorted.
inline QStringList filesBelow(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}
