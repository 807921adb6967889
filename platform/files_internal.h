#pragma once
// Helpers shared by the file helpers' three parts (files.cpp, archive_bit.cpp,
// atomic_copy.cpp); not for use outside platform/.
#include <QDir>
#include <QString>
#include <QStringList>

struct stat;

// One name inside a folder: not empty, not "." or "..", no "/" or NUL.
bool isSingleComponent(const QString &name);
// Every entry of a folder (hidden ones included), sorted by name without
// regard to letter case, then with it.
QStringList sortedEntries(const QString &dir, QDir::Filters filters);
// True when the folder keeps the archive attribute of its files in a list
// (archive_bit.cpp).
bool keepsArchiveList(const QString &dir);
// stat() of a path; false for an empty path or one with NUL.
bool statPath(const QString &path, struct stat *st);
