#include "grading/working_owner.h"

#include "grading/paths_util.h"
#include "grading/records.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "core/session.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr qint64 kMaxOwnerBytes = 4096;

// The start-up dialog takes any text without "/" and NUL as a user number and
// names the pupil's folder "d" + number after it. The same name, one path
// component whatever was typed (also "." or ".."), names the pupil's park
// folder; an owner file that records no such number names nobody.
bool nameableNumber(const QString &s)
{
    return !s.isEmpty() && !s.contains(QLatin1Char('/')) && !s.contains(QChar(0));
}

QString ownerFolderName(const QString &userNumber)
{
    return QStringLiteral("d") + userNumber;
}

// One line of the owner file: percent-encoded, so that blanks, line ends and
// any other character of a user number come back exactly as typed.
QByteArray encodeLine(const QString &s)
{
    return s.toUtf8().toPercentEncoding("/");
}

QString decodeLine(const QByteArray &line)
{
    QByteArray b = line;
    if (b.endsWith('\r'))
        b.chop(1);
    return QString::fromUtf8(QByteArray::fromPercentEncoding(b));
}

QStringList workingDatFiles(const QString &folder)
{
    if (folder.isEmpty() || !folderExists(folder))
        return {};
    return listMatching(folder, QStringLiteral("*.dat"));
}

// The folder name used under a park or an owner's folder for each working folder.
QString kindName(bool records)
{
    return records ? QStringLiteral("kaitou") : QStringLiteral("ZELTemp");
}

QString subfolderForWrite(const QString &dir, const QString &name)
{
    const QString path = entryForWrite(dir, name);
    return ensureFolder(path) ? path : QString();
}

// Copies src to dst, checks the copy, then removes src.
bool moveChecked(const QString &src, const QString &dst)
{
    if (dst.isEmpty() || !copyFileAtomic(src, dst) || !sameFileContent(src, dst))
        return false;
    return removeFile(src);
}

void removeIfEmpty(const QString &dir)
{
    if (!dir.isEmpty())
        QDir().rmdir(dir); // fails harmlessly when something is left inside
}

} // namespace

WorkingOwner readWorkingOwner(const QString &folder)
{
    WorkingOwner owner;
    const QString path = existingEntry(folder, QLatin1String(kOwnerFileName));
    QByteArray bytes;
    if (path.isEmpty() || !readFileBytes(path, &bytes, kMaxOwnerBytes))
        return owner;
    const QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty())
        owner.userNumber = decodeLine(lines.at(0));
    if (lines.size() > 1)
        owner.userDataDir = decodeLine(lines.at(1));
    return owner;
}

bool writeWorkingOwner(const QString &folder, const Session &session)
{
    if (!ensureFolder(folder))
        return false;
    const QByteArray text = encodeLine(session.userNumber) + '\n' + encodeLine(session.paths.userDataDir) + '\n';
    const QString path = entryForWrite(folder, QLatin1String(kOwnerFileName));
    const WorkingOwner now = readWorkingOwner(folder);
    if (now.userNumber == session.userNumber && now.userDataDir == session.paths.userDataDir)
        return true;
    return writeFileAtomic(path, text);
}

bool workingFilesOwnedBy(const Session &session)
{
    for (const QString &folder : {session.paths.tempDir, session.paths.sessionRecordDir}) {
        if (workingDatFiles(folder).isEmpty())
            continue;
        const WorkingOwner owner = readWorkingOwner(folder);
        if (owner.userNumber.isEmpty() || owner.userNumber != session.userNumber)
            return false;
    }
    return true;
}

bool workingFolderOfAnother(const QString &folder, const Session &session)
{
    if (workingDatFiles(folder).isEmpty())
        return false;
    const QString owner = readWorkingOwner(folder).userNumber;
    return !owner.isEmpty() && owner != session.userNumber;
}

namespace {

constexpr int kMaxPupilFolders = 5000; // folders of DataRoot looked at for a lost owner

QString pupilKaitou(const QString &userDataDir)
{
    return existingFolder(userDataDir, QStringLiteral("kaitou"));
}

// True when the records in `recordsDir` continue this pupil's counter and no
// other pupil's on this disk: only then are files whose owner file was lost
// given to this pupil.
bool lostOwnerIsThisPupil(const QString &recordsDir, const Session &session)
{
    const QString mine = pupilKaitou(session.paths.userDataDir);
    if (mine.isEmpty() || !recordsContinueCounter(recordsDir, mine))
        return false;
    const QString dataRoot = session.paths.dataRoot;
    const QStringList folders = QDir(dataRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    int looked = 0;
    for (const QString &name : folders) {
        if (!name.startsWith(QLatin1Char('d')))
            continue;
        if (++looked > kMaxPupilFolders)
            return false; // too many to tell: nobody gets them
        const QString other = pupilKaitou(dataRoot + QLatin1Char('/') + name);
        if (other.isEmpty() || QFileInfo(other).canonicalFilePath() == QFileInfo(mine).canonicalFilePath())
            continue;
        if (recordsContinueCounter(recordsDir, other))
            return false; // two pupils fit: nobody gets them
    }
    return true;
}

// Moves the files of one parked set (<stamp>/ZELTemp, <stamp>/kaitou) back into
// the working folders; a name already in use there stays parked.
void restoreParkedSet(const QString &stampDir, const SessionPaths &paths, ClaimReport &report)
{
    for (bool records : {false, true}) {
        const QString folder = records ? paths.sessionRecordDir : paths.tempDir;
        const QString kindDir = stampDir + QLatin1Char('/') + kindName(records);
        const QStringList parked = workingDatFiles(kindDir);
        if (parked.isEmpty() || !ensureFolder(folder))
            continue;
        for (const QString &name : parked) {
            if (!findEntry(folder, name).isEmpty())
                continue;
            const QString src = kindDir + QLatin1Char('/') + name;
            if (moveChecked(src, folder + QLatin1Char('/') + name))
                report.restored << src;
        }
        removeIfEmpty(kindDir);
    }
    removeIfEmpty(stampDir);
}

} // namespace

ClaimReport claimWorkingFolders(const Session &session)
{
    ClaimReport report;
    const SessionPaths &paths = session.paths;
    const QString dataRoot = paths.dataRoot;
    if (dataRoot.isEmpty() || session.userNumber.isEmpty())
        return report;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));

    // Whose files each folder holds. The two owner files are always written
    // together with the same text: one that names nobody (cut short by a
    // crash or a full disk) takes the other's owner. When both name nobody,
    // the files are this pupil's when their counter and records continue this
    // pupil's counter (and nobody else's on this disk); else they are parked
    // under "unknown", where this pupil's next start looks for them again.
    WorkingOwner owners[2] = {readWorkingOwner(paths.tempDir), readWorkingOwner(paths.sessionRecordDir)};
    for (int k : {0, 1}) {
        if (owners[k].userNumber.isEmpty() && !owners[1 - k].userNumber.isEmpty())
            owners[k] = owners[1 - k];
    }
    if (owners[0].userNumber.isEmpty() && owners[1].userNumber.isEmpty()
        && !workingDatFiles(paths.sessionRecordDir).isEmpty()
        && lostOwnerIsThisPupil(paths.sessionRecordDir, session)) {
        owners[0].userNumber = owners[1].userNumber = session.userNumber;
    }

    for (bool records : {false, true}) {
        const QString folder = records ? paths.sessionRecordDir : paths.tempDir;
        const QStringList files = workingDatFiles(folder);
        if (files.isEmpty())
            continue;
        const WorkingOwner owner = owners[records ? 1 : 0];
        if (!owner.userNumber.isEmpty() && owner.userNumber == session.userNumber)
            continue;
        const bool known = nameableNumber(owner.userNumber);
        // The owner's own folder on the hard disk, when their data lived there.
        QString ownerDir;
        if (known) {
            const QString expected = QDir::cleanPath(dataRoot + QLatin1Char('/') + ownerFolderName(owner.userNumber));
            const QString found = findEntry(dataRoot, ownerFolderName(owner.userNumber));
            if (!found.isEmpty() && folderExists(found)
                && QDir::cleanPath(owner.userDataDir) == expected)
                ownerDir = found;
        }
        QString parkDir;
        for (const QString &name : files) {
            const QString src = folder + QLatin1Char('/') + name;
            if (!ownerDir.isEmpty()) {
                if (!records && !hasArchiveBit(src)) {
                    // Only merged from the owner's saved copy, never changed: nothing to deliver.
                    if (removeFile(src)) {
                        report.delivered << src;
                        continue;
                    }
                } else {
                    const QString target = subfolderForWrite(ownerDir, records ? QStringLiteral("kaitou")
                                                                               : QStringLiteral("data"));
                    if (!target.isEmpty() && moveChecked(src, entryForWrite(target, name))) {
                        report.delivered << src;
                        continue;
                    }
                }
            }
            if (parkDir.isEmpty()) {
                const QString base = dataRoot + QStringLiteral("/ZELPark/")
                    + (known ? ownerFolderName(owner.userNumber) : QStringLiteral("unknown")) + QLatin1Char('/') + stamp
                    + QLatin1Char('/') + kindName(records);
                parkDir = ensureFolder(base) ? base : QString();
            }
            if (!parkDir.isEmpty() && moveChecked(src, parkDir + QLatin1Char('/') + name))
                report.parked << src;
            else
                report.failed << src;
        }
    }

    // This pupil's files parked by another pupil's run come back, oldest first,
    // unless a file of that name is already in use.
    // Exact name: with a data stick, "Taro" and "taro" are two pupils.
    const QString myPark = nameableNumber(session.userNumber)
        ? dataRoot + QStringLiteral("/ZELPark/") + ownerFolderName(session.userNumber)
        : QString();
    if (!myPark.isEmpty() && folderExists(myPark)) {
        const QStringList stamps = QDir(myPark).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &s : stamps)
            restoreParkedSet(myPark + QLatin1Char('/') + s, paths, report);
        removeIfEmpty(myPark);
    }
    // Sets parked without a known owner come back to the pupil whose counter
    // their records continue.
    const QString unknownPark = dataRoot + QStringLiteral("/ZELPark/unknown");
    if (folderExists(unknownPark)) {
        const QStringList stamps = QDir(unknownPark).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &s : stamps) {
            const QString stampDir = unknownPark + QLatin1Char('/') + s;
            if (lostOwnerIsThisPupil(stampDir + QLatin1Char('/') + kindName(true), session))
                restoreParkedSet(stampDir, paths, report);
        }
        removeIfEmpty(unknownPark);
    }

    if (report.failed.isEmpty()) {
        writeWorkingOwner(paths.tempDir, session);
        writeWorkingOwner(paths.sessionRecordDir, session);
        // This pupil's working records that a later run of theirs overtook
        // get numbers of their own instead of replacing that run's records.
        renumberOvertakenRecords(session);
    }
    return report;
}
