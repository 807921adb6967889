/*
 * FolderIndex lists a folder's files once into a map from case-folded name to name on disk, so
 * later lookups need no fresh listing. entryFor also records each new name it hands out, so two
 * names differing only in case lead to one path. moveFileKeepingContent moves a file without
 * replacing anything at the target; when a rename fails it copies, compares and then removes the
 * source.
 */
#include "platform/folder_index.h"

#include "platform/files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

FolderIndex::FolderIndex(const QString &dir) : m_dir(dir)
{
    if (m_dir.isEmpty())
        return;
    const QStringList names = listMatching(m_dir, QStringLiteral("*"));
    m_names.reserve(names.size());
    for (const QString &name : names) {
        const QString key = name.toCaseFolded();
        // The listing is sorted, so the first spelling of a key is kept, except that a name equal
        // to its folded form takes the key over an earlier one.
        if (name == key || !m_names.contains(key))
            m_names.insert(key, name);
    }
}

bool FolderIndex::contains(const QString &name) const
{
    return m_names.contains(name.toCaseFolded());
}

QString FolderIndex::entryFor(const QString &name)
{
    if (m_dir.isEmpty())
        return QString();
    const QString key = name.toCaseFolded();
    auto it = m_names.constFind(key);
    // An unknown name is stored under its key, so a later call with another letter case gets this
    // same spelling.
    if (it == m_names.constEnd())
        it = m_names.insert(key, name);
    return m_dir + QLatin1Char('/') + it.value();
}

bool moveFileKeepingContent(const QString &src, const QString &dst)
{
    if (src.isEmpty() || dst.isEmpty() || QFileInfo::exists(dst) || QFileInfo(dst).isSymLink())
        return false;
    // A rename that refuses an existing target (QFile::rename would fall
    // back to a copy that is never flushed).
    const QByteArray from = QFile::encodeName(src);
    const QByteArray to = QFile::encodeName(dst);
    // RENAME_NOREPLACE fails with EEXIST if dst appeared after the check above, so nothing is ever
    // replaced.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Any other failure of the rename falls through to the copy.
    if (errno == EEXIST || QFileInfo::exists(dst))
        return false;
    if (!copyFileAtomic(src, dst))
        return false;
    // On a mismatch the copy is removed, so src stays the only copy.
    if (!sameFileContent(src, dst)) {
        removeFile(dst);
        return false;
    }
    return removeFile(src);
}
