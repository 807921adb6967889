#pragma once
// File-system helpers, in three parts: looking files up (here), the archive
// attribute (archive_bit.h) and atomic copies (atomic_copy.h); this header
// brings all three. Every named file or folder is looked up without regard
// to letter case: the exact name first, else the first case-insensitive
// match in sorted order.
#include "platform/archive_bit.h"
#include "platform/atomic_copy.h"

#include <QString>
#include <QStringList>

// Full path of the entry `name` (file or folder) inside `dir`, or "" when
// there is none. `name` must be a single path component; a name containing
// "/" or NUL, or "." / "..", finds nothing.
QString findEntry(const QString &dir, const QString &name);

// `name` inside `dir`: "dir/name" (one "/" between them, also when `dir`
// ends in one). The one way paths are put together from a folder and a name.
QString joinPath(const QString &dir, const QString &name);

// Where to write `name` in `dir`: the existing entry of any letter case, else
// joinPath(dir, name).
QString entryForWrite(const QString &dir, const QString &name);
// The existing file dir/name (any letter case) or "".
QString existingEntry(const QString &dir, const QString &name);
// The existing file dir/sub/name (any letter case) or "".
QString existingEntry(const QString &dir, const QString &sub, const QString &name);
// The existing folder dir/name (any letter case) or "".
QString existingFolder(const QString &dir, const QString &name);
// Makes the folder with its missing parents when the path is not empty and
// no folder of exactly this path is there; false when it is not there then.
// For the working folders below a data root, which the program names.
bool ensureFolder(const QString &dir);
// Makes the folder inside its existing parent (never the parent) unless a
// folder of its name, in any letter case, is there already; false when
// neither is there then. For a pupil's folders, which a person may have
// made or copied in another spelling.
bool ensureSubfolder(const QString &path);

// Resolves `relative` ("data/CDFD.dat") under `base` component by component,
// case-insensitively. Components that do not exist keep the given spelling,
// so the result can be used to create them. ".." and empty components are
// refused: the result is "" then.
QString resolvePath(const QString &base, const QString &relative);

// True when `name` can be used as one name inside a folder: not empty, not
// "." or "..", no "/", "\" or NUL.
bool isPlainFileName(const QString &name);

// The file `name` in the "data" folder of `programDir`, else in the "data"
// folder of `contentRoot` (names looked up without regard to letter case);
// "" when neither holds it. An empty folder path is skipped.
QString findDataFile(const QString &programDir, const QString &contentRoot, const QString &name);

bool fileExists(const QString &path); // a regular file (hidden files count)
bool folderExists(const QString &path);

// Names (not paths) of the regular files in `dir` matching the wildcard
// pattern ("*.dat", "Yk361_*"), case-insensitively, sorted.
QStringList listMatching(const QString &dir, const QString &pattern);
