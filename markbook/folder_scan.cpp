#include "markbook/folder_scan.h"

#include <QDir>
#include <QSet>

namespace {

const QString kKaitou = QStringLiteral("kaitou");
const QString kData = QStringLiteral("data");

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool holdsRecordFolder(const QList<FolderEntry> &entries)
{
    return !pickEntry(entries, kKaitou, true).isEmpty();
}

bool holdsDataFolder(const QList<FolderEntry> &entries)
{
    return !pickEntry(entries, kData, true).isEmpty();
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

QString pupilName(const QString &folderName)
{
    const QString p = pupilFromFolderName(folderName);
    return p.isEmpty() ? folderName : p;
}

QString joined(const QString &dir, const QString &name)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

void scanOne(const QString &given, FolderScan &scan)
{
    const QString folder = QDir::cleanPath(QDir(given).absolutePath());
    QList<FolderEntry> entries;
    if (!isFolder(folder)) {
        scan.missing.append(given);
        return;
    }
    if (!listFolderOnce(folder, &entries)) {
        scan.problems.append({folder, QStringLiteral("フォルダを読めません")});
        return;
    }
    const QString ownName = QDir(folder).dirName();
    if (allDigits(pupilFromFolderName(ownName))) {
        scan.sources.append({pupilName(ownName), folder, entries});
        return;
    }
    QList<PupilSource> children;
    for (const FolderEntry &e : entries) {
        if (!e.isFolder)
            continue;
        const QString path = joined(folder, e.name);
        QList<FolderEntry> childEntries;
        if (!listFolderOnce(path, &childEntries)) {
            if (allDigits(pupilFromFolderName(e.name)))
                scan.problems.append({path, QStringLiteral("フォルダを読めません")});
            continue;
        }
        if (isPupilChild(e.name, childEntries))
            children.append({pupilName(e.name), path, childEntries});
    }
    if (!children.isEmpty()) {
        scan.sources.append(children);
        return;
    }
    if (holdsRecordFolder(entries) || holdsDataFolder(entries) ||
        !pupilFromFolderName(ownName).isEmpty()) {
        scan.sources.append({pupilName(ownName), folder, entries});
        return;
    }
    scan.problems.append({folder, QStringLiteral("生徒のフォルダがありません")});
}

} // namespace

QString pupilFromFolderName(const QString &name)
{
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
    QSet<QString> seen;
    QList<PupilSource> unique;
    for (PupilSource &s : scan.sources)
        if (!seen.contains(s.folder)) {
            seen.insert(s.folder);
            unique.append(std::move(s));
        }
    scan.sources = std::move(unique);
    return scan;
}
