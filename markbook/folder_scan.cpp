/*
 * Decides which of the named folders are pupils' folders and keeps, for each, its parent handle,
 * its entry and its listing. scanFolders runs scanOne on each named folder, then drops repeats by
 * device and inode. scanOne takes a "d"+digits folder as a pupil at once. Otherwise it opens and
 * lists every subfolder and keeps those isPupilChild accepts. Only when none qualifies does it
 * fall back on the named folder itself. Links and unreadable folders become problems, and named
 * folders that do not exist are collected apart.
 */
#include "markbook/folder_scan.h"
#include "platform/data_folders.h"

#include <QDir>
#include <QFile>

#include <set>
#include <sys/stat.h>

namespace {

const QString kKaitou = kRecordsFolder;
const QString kData = kDataFolder;

bool holdsRecordFolder(const QList<FolderEntry> &entries)
{
    return findEntry(entries, kKaitou, EntryKind::Folder) != nullptr;
}

bool holdsDataFolder(const QList<FolderEntry> &entries)
{
    return findEntry(entries, kData, EntryKind::Folder) != nullptr;
}

// A child of a data root is a pupil's folder when it is "d" + digits, when it
// is "d" + anything and holds "kaitou" or "data", or (a copied stick) when it
// holds "kaitou".
bool isPupilChild(const QString &name, const QList<FolderEntry> &entries)
{
    const QString pupil = pupilFromFolderName(name);
    if (allDigits(pupil))
        return true;
    if (!pupil.isEmpty() && (holdsRecordFolder(entries) || holdsDataFolder(entries)))
        return true;
    return holdsRecordFolder(entries);
}

// "d12" gives "12"; "USB" stays "USB".
QString pupilName(const QString &folderName)
{
    const QString p = pupilFromFolderName(folderName);
    return p.isEmpty() ? folderName : p;
}

// The stored bytes of the pupil's name: the folder's name without its "d".
QByteArray pupilKeyOf(const QByteArray &nativeName, const QString &shownName)
{
    return pupilFromFolderName(shownName).isEmpty() ? nativeName : nativeName.mid(1);
}

std::pair<quint64, quint64> identityOf(const FolderHandle &h)
{
    struct stat st
    { };
    // On failure the identity is the zero pair.
    if (::fstat(h.fd(), &st) != 0)
        return {};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

void noteLinks(const FolderHandle &dir, const QList<FolderEntry> &entries, QList<Problem> &problems)
{
    for (const FolderEntry &e : entries)
        if (e.kind == EntryKind::Link)
            problems.append({dir.pathOf(e.name), linkProblem()});
}

void noteFolderFailure(const QString &path, FolderStatus status, QList<Problem> &problems)
{
    if (status == FolderStatus::Link)
        problems.append({path, linkProblem()});
    else if (status != FolderStatus::Ok)
        problems.append({path, unreadableFolderProblem()});
}

void scanOne(const QString &given, FolderScan &scan)
{
    // A relative folder is resolved against the current directory and cleaned. The missing list
    // keeps the name as typed.
    const QString folder = QDir::cleanPath(QDir(given).absolutePath());
    FolderStatus status = FolderStatus::Missing;
    const FolderHandle root = FolderHandle::open(folder, &status);
    if (status == FolderStatus::Missing) {
        scan.missing.append(given);
        return;
    }
    QList<FolderEntry> entries;
    if (!listFolder(root, &entries)) {
        scan.problems.append({folder, unreadableFolderProblem()});
        return;
    }
    const QString ownName = QDir(folder).dirName();
    PupilSource self{pupilName(ownName),
                     pupilKeyOf(QFile::encodeName(ownName), ownName),
                     folder,
                     root,
                     FolderEntry{},
                     entries,
                     identityOf(root)};
    // A "d"+digits folder is one pupil; its subfolders are not examined as pupils.
    if (allDigits(pupilFromFolderName(ownName))) {
        noteLinks(root, entries, scan.problems);
        scan.sources.append(std::move(self));
        return;
    }
    QList<PupilSource> children;
    QList<Problem> childProblems;
    for (const FolderEntry &e : entries) {
        if (!e.isFolder())
            continue;
        FolderStatus childStatus = FolderStatus::Missing;
        const FolderHandle child = root.child(e, &childStatus);
        QList<FolderEntry> childEntries;
        // A child that failed to open reports its own status. One that opened but could not be
        // listed is reported as unreadable.
        if (!child.isOpen() || !listFolder(child, &childEntries)) {
            noteFolderFailure(root.pathOf(e.name),
                              child.isOpen() ? FolderStatus::Unreadable : childStatus,
                              childProblems);
            continue;
        }
        if (isPupilChild(e.name, childEntries)) {
            noteLinks(child, childEntries, childProblems);
            children.append({pupilName(e.name), pupilKeyOf(e.native, e.name), child.path(), root, e,
                             std::move(childEntries), identityOf(child)});
        }
    }
    // At least one pupil child makes the named folder a data root. The root's links and the
    // children's problems are reported, and the root itself is not a source.
    if (!children.isEmpty()) {
        noteLinks(root, entries, scan.problems);
        scan.problems.append(childProblems);
        scan.sources.append(children);
        return;
    }
    scan.problems.append(childProblems);
    noteLinks(root, entries, scan.problems);
    // With no pupil child, the named folder is the pupil when it holds "kaitou" or "data" or has a
    // "d" name. Otherwise it yields only the problem below.
    if (holdsRecordFolder(entries) || holdsDataFolder(entries) ||
        !pupilFromFolderName(ownName).isEmpty()) {
        scan.sources.append(std::move(self));
        return;
    }
    scan.problems.append({folder, QStringLiteral("生徒のフォルダがありません")});
}

} // namespace

QString linkProblem()
{
    return QStringLiteral("シンボリックリンクです（たどりません）");
}

QString notRegularProblem()
{
    return QStringLiteral("通常のファイルではありません（読みません）");
}

QString unreadableFolderProblem()
{
    return QStringLiteral("フォルダを読めません");
}

FolderHandle openSource(const PupilSource &source, FolderStatus *status)
{
    // An empty native name marks a source that is its parent handle itself. The status is then Ok
    // when that handle is open, Missing otherwise.
    if (source.entry.native.isEmpty()) {
        if (status)
            *status = source.parent.isOpen() ? FolderStatus::Ok : FolderStatus::Missing;
        return source.parent;
    }
    return source.parent.child(source.entry, status);
}

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString pupilFromFolderName(const QString &name)
{
    // "d" alone gives ""; "D7" gives "7".
    if (name.size() < 2 || (name.at(0) != QLatin1Char('d') && name.at(0) != QLatin1Char('D')))
        return QString();
    return name.mid(1);
}

FolderScan scanFolders(const QStringList &folders)
{
    FolderScan scan;
    for (const QString &f : folders)
        scanOne(f, scan);
    // A pupil's folder named twice (itself and through its data root) is read once.
    std::set<std::pair<quint64, quint64>> seen;
    QList<PupilSource> unique;
    for (PupilSource &s : scan.sources)
        if (seen.insert(s.identity).second)
            unique.append(std::move(s));
    scan.sources = std::move(unique);
    return scan;
}
