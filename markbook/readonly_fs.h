#pragma once
// Reading a folder tree that is not ours: every folder is listed once, every
// file opened read-only, and nothing is created, locked or touched. Access
// times are left alone where the system lets us (O_NOATIME works for the
// owner of a file; for other files the system's own atime policy applies).
#include <QByteArray>
#include <QList>
#include <QString>

struct FolderEntry
{
    QString name;
    bool isFolder = false;
};

// Every entry of `dir` except "." and "..", in the order the system lists
// them (at most maxEntries). False when the folder cannot be opened.
bool listFolderOnce(const QString &dir, QList<FolderEntry> *out, int maxEntries = 200000);

enum class ReadStatus { Ok, Missing, Unreadable, TooLarge };

// Reads at most maxBytes of a regular file; *modifiedMs gets its modification
// time (ms since the epoch) when not null.
ReadStatus readFileOnce(const QString &path, QByteArray *out, qint64 maxBytes,
                        qint64 *modifiedMs = nullptr);

// Modification time of a file in ms since the epoch; -1 when it cannot be read.
qint64 fileModifiedMs(const QString &path);

// True when `path` is an existing folder.
bool isFolder(const QString &path);

// The entry of `entries` called `name` regardless of letter case: the exact
// name first, else the first case-insensitive match in sorted order; "" when
// none.
QString pickEntry(const QList<FolderEntry> &entries, const QString &name, bool wantFolder);
