#pragma once
// Reading a folder tree that is not ours (a school share pupils can write
// into): every folder is listed once, every file opened read-only relative to
// its folder, and nothing is created, locked or touched. Nothing inside the
// tree is followed through a symbolic link, and nothing but a regular file is
// ever read, so a pipe or a device named like a record cannot stall the
// reading. Names are kept as the bytes the system stores; the text shown is
// their UTF-8 reading (bytes that are not UTF-8 shown as U+FFFD). Access times
// are left alone where the system lets us (O_NOATIME works for the owner of a
// file; for other files the system's own atime policy applies).
#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

enum class EntryKind { File, Folder, Link, Other };

struct FolderEntry
{
    QString name;      // shown and matched (bytes that are not UTF-8 as U+FFFD)
    QByteArray native; // the name as the folder stores it
    EntryKind kind = EntryKind::File;
    bool isFolder() const { return kind == EntryKind::Folder; }
};

enum class FolderStatus { Ok, Missing, Link, Unreadable };

// An opened folder: its files and sub-folders are opened relative to it, so
// a name is looked up once, in this folder, and never through a link. Copies
// share the one descriptor, closed with the last copy.
class FolderHandle
{
public:
    FolderHandle() = default;

    // A folder named by the user (a link the user named is taken as given).
    static FolderHandle open(const QString &path, FolderStatus *status = nullptr);
    // A folder found inside the tree and named by its path: its last part is
    // never followed when it is a link.
    static FolderHandle openNoFollow(const QString &path, FolderStatus *status = nullptr);
    // A sub-folder of this one; never through a link.
    FolderHandle child(const FolderEntry &entry, FolderStatus *status = nullptr) const;

    bool isOpen() const { return m_fd != nullptr; }
    int fd() const { return m_fd ? *m_fd : -1; }
    const QString &path() const { return m_path; } // shown in problems
    QString pathOf(const QString &name) const;     // m_path + "/" + name

private:
    FolderHandle(int fd, const QString &path);
    std::shared_ptr<const int> m_fd;
    QString m_path;
};

// Every entry of the folder except "." and "..", in the order the system
// lists them: at most maxEntries, each entry counted whatever its kind;
// *more (when given) tells whether there were more. False when it cannot be
// listed.
bool listFolder(const FolderHandle &dir, QList<FolderEntry> *out, int maxEntries = 200000,
                bool *more = nullptr);
// The same, opening `dir` first.
bool listFolderOnce(const QString &dir, QList<FolderEntry> *out, int maxEntries = 200000);

enum class ReadStatus { Ok, Missing, Unreadable, TooLarge, Link, NotRegular };

// Reads at most maxBytes of the regular file `native` of `dir`; *modifiedMs
// gets its modification time (ms since the epoch) when not null. A link is
// never followed and a file that is not regular never read.
ReadStatus readFileAt(const FolderHandle &dir, const QByteArray &native, QByteArray *out,
                      qint64 maxBytes, qint64 *modifiedMs = nullptr);
// The same for a path (its last part is not followed when it is a link).
ReadStatus readFileOnce(const QString &path, QByteArray *out, qint64 maxBytes,
                        qint64 *modifiedMs = nullptr);

// Modification time of the entry `native` of `dir` in ms since the epoch (a
// link's own); -1 when it cannot be read.
qint64 modifiedAt(const FolderHandle &dir, const QByteArray &native);

// True when `path` is an existing folder.
bool isFolder(const QString &path);

// The entry of `entries` called `name` regardless of letter case: the exact
// name first, else the first case-insensitive match in sorted order; null
// when none. Only entries of `kind` count.
const FolderEntry *findEntry(const QList<FolderEntry> &entries, const QString &name,
                             EntryKind kind);
// The name of that entry; "" when none.
QString pickEntry(const QList<FolderEntry> &entries, const QString &name, bool wantFolder);
