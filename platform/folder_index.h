#pragma once
// The files of one folder, listed once and found by name without regard to
// letter case (the exact name first, else the first match in sorted order,
// as findEntry does), for moving many files into it without listing the
// folder again for each file.
#include <QHash>
#include <QString>

class FolderIndex
{
public:
    explicit FolderIndex(const QString &dir);

    const QString &dir() const { return m_dir; }
    // True when a file of that name (any letter case) is in the folder.
    bool contains(const QString &name) const;
    // Where a file of that name goes: the existing file of any letter case,
    // else dir/name, remembered from now on as taken. "" without a folder.
    QString entryFor(const QString &name);

private:
    QString m_dir;
    QHash<QString, QString> m_names; // case-folded name -> name on disk
};

// Moves src to dst without ever replacing a file at dst: a rename within a
// file system, else a copy that is flushed and compared before src goes.
// False when dst exists or the move failed (src then stays).
bool moveFileKeepingContent(const QString &src, const QString &dst);
