#pragma once
// File-system helpers. Every named file or folder is looked up without regard
// to letter case: the exact name first, else the first case-insensitive match
// in sorted order.
#include <QString>
#include <QStringList>

// Full path of the entry `name` (file or folder) inside `dir`, or "" when
// there is none. `name` must be a single path component; a name containing
// "/" or NUL, or "." / "..", finds nothing.
QString findEntry(const QString &dir, const QString &name);

// Resolves `relative` ("data/CDFD.dat") under `base` component by component,
// case-insensitively. Components that do not exist keep the given spelling,
// so the result can be used to create them. ".." and empty components are
// refused: the result is "" then.
QString resolvePath(const QString &base, const QString &relative);

bool fileExists(const QString &path);   // a regular file (hidden files count)
bool folderExists(const QString &path);

// Archive attribute = owner-execute bit. Returns 32 when set, 0 when clear,
// -1 when the file cannot be read (failed stat).
int fileAttributes(const QString &path);
bool setArchiveBit(const QString &path, bool on);

// Names (not paths) of the regular files in `dir` matching the wildcard
// pattern ("*.dat", "Yk361_*"), case-insensitively, sorted.
QStringList listMatching(const QString &dir, const QString &pattern);

// Copies src to dst atomically (through a temporary file in dst's folder),
// replacing dst. The copy keeps the source's archive bit. False on failure;
// dst is then unchanged.
bool copyFileAtomic(const QString &src, const QString &dst);
bool removeFile(const QString &path);
bool sameFileContent(const QString &a, const QString &b);
