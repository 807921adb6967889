#include "grading/working_owner.h"

#include "grading/answer_counter.h"
#include "grading/reset_records.h"
#include "grading/records.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/folder_index.h"
#include "platform/run_folder.h"
#include "platform/textfile.h"
#include "core/session.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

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
    return records ? kRecordsFolder : kTempFolder;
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

// Moves a working file aside or back. Records go by a rename on this disk
// (never over a file); status copies by a checked copy, which carries their
// archive mark also into a folder that keeps it in a list.
bool moveKept(const QString &src, const QString &dst, bool records)
{
    if (records)
        return moveFileKeepingContent(src, dst);
    return !QFileInfo::exists(dst) && moveChecked(src, dst);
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
    const QByteArray text =
            encodeLine(session.userNumber) + '\n' + encodeLine(session.paths.userDataDir) + '\n';
    const QString path = entryForWrite(folder, QLatin1String(kOwnerFileName));
    const WorkingOwner now = readWorkingOwner(folder);
    if (now.userNumber == session.userNumber && now.userDataDir == session.paths.userDataDir)
        return true;
    return writeFileAtomic(path, text);
}

bool samePupil(const QString &a, const QString &b)
{
    return !a.isEmpty() && QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

bool ensureWorkingOwner(const Session &session)
{
    if (!session.workingFoldersSettled)
        return true;
    bool ok = true;
    for (const QString &folder : {session.paths.tempDir, session.paths.sessionRecordDir}) {
        if (!folder.isEmpty())
            ok = writeWorkingOwner(folder, session) && ok;
    }
    return ok;
}

bool workingFilesOwnedBy(const Session &session)
{
    for (const QString &folder : {session.paths.tempDir, session.paths.sessionRecordDir}) {
        if (workingDatFiles(folder).isEmpty())
            continue;
        const WorkingOwner owner = readWorkingOwner(folder);
        if (!samePupil(owner.userNumber, session.userNumber))
            return false;
    }
    return true;
}

void readAnswerNumbers(GradingState &state, const Session &session)
{
    readAnswerNumbersFrom(state, session.paths, workingFilesOwnedBy(session));
}

bool workingFolderOfAnother(const QString &folder, const Session &session)
{
    if (workingDatFiles(folder).isEmpty())
        return false;
    const QString owner = readWorkingOwner(folder).userNumber;
    return !owner.isEmpty() && !samePupil(owner, session.userNumber);
}

namespace {

constexpr int kMaxPupilFolders = 5000; // folders of DataRoot looked at for a lost owner

QString pupilKaitou(const QString &userDataDir)
{
    return existingFolder(userDataDir, kRecordsFolder);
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
    const QStringList folders =
            QDir(dataRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    int looked = 0;
    for (const QString &name : folders) {
        if (!name.startsWith(QLatin1Char('d')))
            continue;
        if (++looked > kMaxPupilFolders)
            return false; // too many to tell: nobody gets them
        const QString other = pupilKaitou(dataRoot + QLatin1Char('/') + name);
        if (other.isEmpty() ||
            QFileInfo(other).canonicalFilePath() == QFileInfo(mine).canonicalFilePath())
            continue;
        if (recordsContinueCounter(recordsDir, other))
            return false; // two pupils fit: nobody gets them
    }
    return true;
}

// Whose files each working folder holds, indexed by the folder.
struct FolderOwners
{
    WorkingOwner status;  // TempDir
    WorkingOwner records; // SessionRecordDir

    WorkingOwner &of(bool recordsFolder) { return recordsFolder ? records : status; }
    const WorkingOwner &of(bool recordsFolder) const { return recordsFolder ? records : status; }
};

// The owner files of both working folders. The two are always written
// together with the same text: one that names nobody (cut short by a crash or
// a full disk) takes the other's owner. When both name nobody, the files are
// this pupil's when their counter and records continue this pupil's counter
// (and nobody else's on this disk); else they stay without an owner and are
// parked under "unknown", where this pupil's next start looks for them again.
// A working set: the two working folders of one run.
struct WorkingSet
{
    QString status;  // TempDir
    QString records; // SessionRecordDir
    const QString &of(bool recordsFolder) const { return recordsFolder ? records : status; }
};

WorkingSet ownSet(const Session &session)
{
    return {session.paths.tempDir, session.paths.sessionRecordDir};
}

FolderOwners readFolderOwners(const Session &session, const WorkingSet &set)
{
    FolderOwners owners{readWorkingOwner(set.status), readWorkingOwner(set.records)};
    for (bool records : {false, true}) {
        if (owners.of(records).userNumber.isEmpty() && !owners.of(!records).userNumber.isEmpty())
            owners.of(records) = owners.of(!records);
    }
    if (owners.status.userNumber.isEmpty() && owners.records.userNumber.isEmpty() &&
        !workingDatFiles(set.records).isEmpty() && lostOwnerIsThisPupil(set.records, session)) {
        owners.status.userNumber = owners.records.userNumber = session.userNumber;
    }
    return owners;
}

// The owner's own folder DataRoot/d<n> on the hard disk, when their data lived
// there and it still exists; "" otherwise (a data stick, an unknown owner).
QString ownerHomeFolder(const QString &dataRoot, const WorkingOwner &owner)
{
    if (!nameableNumber(owner.userNumber))
        return {};
    const QString expected =
            QDir::cleanPath(dataRoot + QLatin1Char('/') + ownerFolderName(owner.userNumber));
    const QString found = findEntry(dataRoot, ownerFolderName(owner.userNumber));
    if (found.isEmpty() || !folderExists(found) ||
        QString::compare(QDir::cleanPath(owner.userDataDir), expected, Qt::CaseInsensitive) != 0)
        return {};
    return found;
}

// The owner's "kaitou" or "data" folder, made when missing and listed once
// for all the files delivered into it.
class OwnerFolder
{
public:
    OwnerFolder(const QString &ownerDir, bool records)
        : m_index(ownerDir.isEmpty()
                          ? QString()
                          : subfolderForWrite(ownerDir, records ? kRecordsFolder : kDataFolder))
    { }
    FolderIndex &index() { return m_index; }

private:
    FolderIndex m_index;
};

// A counter file moved into a folder that may hold one already (this run's
// working folder, or its owner's "kaitou"): the folder keeps the larger
// number of each box, so a counter never goes down and a stale or damaged
// one never replaces a good one. An empty counter says nothing and goes.
bool mergeCounter(const QString &src, FolderIndex &into)
{
    const QString dst = into.entryFor(answerCounterFileName());
    if (dst.isEmpty())
        return false;
    if (QFileInfo(src).size() == 0)
        return removeFile(src);
    if (!QFileInfo::exists(dst))
        return moveChecked(src, dst);
    // A counter that cannot be read adds nothing (the records carry the
    // numbers: a box continues after its highest record).
    auto merged = std::make_unique<GradingState>();
    PageBoxNumbers theirs{};
    readAnswerCounterFile(dst, merged->answerNumber);
    readAnswerCounterFile(src, theirs);
    for (int p = 0; p < kGradingPages; ++p)
        for (int b = 0; b < kPageBoxes; ++b)
            merged->answerNumber[p][b] = std::max(merged->answerNumber[p][b], theirs[p][b]);
    return writeFileAtomic(dst, formatAnswerCounterFile(*merged)) && removeFile(src);
}

// Hands one working file to its owner's folder: records into "kaitou", status
// copies carrying the archive attribute into "data". A status copy without it
// was only merged from the owner's saved copy, never changed: it is removed,
// there is nothing to deliver. A record is moved (a rename on this disk); one
// of that name already there stays: the same answer delivered before makes
// the working copy redundant, another answer (of before a reset of the
// owner) is first moved aside, never replaced. The counter file is merged
// into the owner's (mergeCounter).
bool deliverFile(const QString &src, FolderIndex &target, bool records)
{
    if (!records && !hasArchiveBit(src))
        return removeFile(src);
    if (target.dir().isEmpty())
        return false;
    const QString name = QFileInfo(src).fileName();
    const bool taken = target.contains(name);
    const QString dst = target.entryFor(name);
    if (records && QString::compare(name, answerCounterFileName(), Qt::CaseInsensitive) == 0)
        return mergeCounter(src, target);
    if (!records)
        return moveChecked(src, dst);
    if (taken) {
        if (sameFileContent(src, dst))
            return removeFile(src);
        if (!setAsideBeforeReplace(target.dir(), dst, src, QDateTime::currentDateTime()))
            return false;
    }
    return moveFileKeepingContent(src, dst);
}

// DataRoot/ZELPark/d<n> (or "unknown")/<stamp>/<kind>: where the files of one
// working folder are moved aside. Made on first use; tried again for the next
// file when it could not be made.
class ParkFolder
{
public:
    ParkFolder(const QString &dataRoot, const WorkingOwner &owner, const QString &stamp,
               bool records)
        : m_records(records),
          m_path(entryForWrite(dataRoot + QStringLiteral("/ZELPark"),
                               nameableNumber(owner.userNumber) ? ownerFolderName(owner.userNumber)
                                                                : QStringLiteral("unknown")) +
                 QLatin1Char('/') + stamp + QLatin1Char('/') + kindName(records))
    { }
    bool take(const QString &src)
    {
        if (!m_made)
            m_made = ensureFolder(m_path);
        return m_made &&
               moveKept(src, m_path + QLatin1Char('/') + QFileInfo(src).fileName(), m_records);
    }

private:
    bool m_records;
    QString m_path;
    bool m_made = false;
};

// Moves another pupil's (or an unknown owner's) files out of one working
// folder: delivered to the owner's hard-disk folder where there is one, else
// parked; a file that can be neither is reported as failed and stays.
// Files moved out so far, for the progress of a long claim.
struct MoveCount
{
    qint64 done = 0;
    qint64 total = 0;
    const ClaimProgress *progress = nullptr;
    void step()
    {
        ++done;
        if (progress && *progress)
            (*progress)(done, total);
    }
};

void moveOutFilesOfAnother(const Session &session, const QString &folder, bool records,
                           const WorkingOwner &owner, const QStringList &files,
                           const QString &stamp, QStringList &failed, ClaimReport &report,
                           MoveCount &count)
{
    if (files.isEmpty())
        return;
    const QString dataRoot = session.paths.dataRoot;
    const QString ownerDir = ownerHomeFolder(dataRoot, owner);
    OwnerFolder target(ownerDir, records);
    ParkFolder park(dataRoot, owner, stamp, records);
    for (const QString &name : files) {
        const QString src = folder + QLatin1Char('/') + name;
        if (!ownerDir.isEmpty() && deliverFile(src, target.index(), records))
            report.delivered << src;
        else if (park.take(src))
            report.parked << src;
        else
            failed << src;
        count.step();
    }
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
        FolderIndex working(folder);
        for (const QString &name : parked) {
            if (working.contains(name))
                continue;
            const QString src = kindDir + QLatin1Char('/') + name;
            if (moveKept(src, working.entryFor(name), records))
                report.restored << src;
        }
        removeIfEmpty(kindDir);
    }
    removeIfEmpty(stampDir);
}

QStringList parkedSets(const QString &parkDir)
{
    return QDir(parkDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// This pupil's files parked by another pupil's run come back, oldest first,
// unless a file of that name is already in use. Park folders whose names
// differ only in letter case are this pupil's alike.
void bringBackOwnParkedFiles(const Session &session, ClaimReport &report)
{
    if (!nameableNumber(session.userNumber))
        return;
    const QString parkRoot = session.paths.dataRoot + QStringLiteral("/ZELPark");
    const QString mine = ownerFolderName(session.userNumber);
    for (const QString &name : parkedSets(parkRoot)) {
        if (QString::compare(name, mine, Qt::CaseInsensitive) != 0)
            continue;
        const QString myPark = parkRoot + QLatin1Char('/') + name;
        for (const QString &s : parkedSets(myPark))
            restoreParkedSet(myPark + QLatin1Char('/') + s, session.paths, report);
        removeIfEmpty(myPark);
    }
}

// Sets parked without a known owner come back to the pupil whose counter
// their records continue.
void bringBackLostOwnerFiles(const Session &session, ClaimReport &report)
{
    const QString unknownPark = session.paths.dataRoot + QStringLiteral("/ZELPark/unknown");
    if (!folderExists(unknownPark))
        return;
    for (const QString &s : parkedSets(unknownPark)) {
        const QString stampDir = unknownPark + QLatin1Char('/') + s;
        if (lostOwnerIsThisPupil(stampDir + QLatin1Char('/') + kindName(true), session))
            restoreParkedSet(stampDir, session.paths, report);
    }
    removeIfEmpty(unknownPark);
}

// Both working folders are this pupil's from now on. This pupil's working
// records that a later run of theirs overtook get numbers of their own
// instead of replacing that run's records.
void markFoldersAsOwn(const Session &session)
{
    writeWorkingOwner(session.paths.tempDir, session);
    writeWorkingOwner(session.paths.sessionRecordDir, session);
    renumberOvertakenRecords(session);
}

} // namespace

namespace {

// The highest record of each box in this run's working folder and in the
// pupil's folder, raised as records of dead runs are given numbers.
struct NextNumbers
{
    RecordNumbers own;
    RecordNumbers pupil;
    qint32 next(int p, int b) const
    {
        const QList<qint32> &a = own[p][b];
        const QList<qint32> &c = pupil[p][b];
        return std::max(a.isEmpty() ? 0 : a.last(), c.isEmpty() ? 0 : c.last()) + 1;
    }
};

// Moves this pupil's files of a dead run's folder into this run's own. A
// name already in use holds the same answer (the copy goes) or another one:
// a record then takes the number after the highest of its box, in the order
// of its numbers; a status copy stays where it is.
void adoptFiles(const Session &session, const QString &folder, bool records,
                const QStringList &files, NextNumbers &numbers, ClaimReport &report,
                MoveCount &count)
{
    const QString ownDir = records ? session.paths.sessionRecordDir : session.paths.tempDir;
    if (files.isEmpty())
        return;
    if (!ensureFolder(ownDir)) {
        for (const QString &name : files)
            report.left << folder + QLatin1Char('/') + name;
        return;
    }
    FolderIndex own(ownDir);
    FolderIndex pupil(records ? pupilKaitou(session.paths.userDataDir) : QString());
    // Another answer of that name here or in the pupil's folder.
    auto otherAnswer = [&](const QString &src, const QString &name) {
        return (own.contains(name) && !sameFileContent(src, own.entryFor(name))) ||
               (pupil.contains(name) && !sameFileContent(src, pupil.entryFor(name)));
    };
    auto take = [&](const QString &name, const QString &dstName) {
        const QString src = folder + QLatin1Char('/') + name;
        bool moved = false;
        if (!own.contains(dstName))
            moved = moveKept(src, own.entryFor(dstName), records);
        else if (sameFileContent(src, own.entryFor(dstName)))
            moved = removeFile(src);
        if (moved)
            report.restored << src;
        count.step();
        return moved;
    };
    if (!records) {
        for (const QString &name : files) {
            if (!take(name, name))
                report.left << folder + QLatin1Char('/') + name;
        }
        return;
    }
    auto theirs = std::make_unique<RecordNumbers>();
    const QStringList recordNames = listAnswerRecords(folder);
    addRecordNumbers(recordNames, *theirs);
    QSet<QString> handled;
    for (int p = 0; p < kGradingPages; ++p) {
        for (int b = 0; b < kPageBoxes; ++b) {
            for (const qint32 n : (*theirs)[p][b]) {
                const QString name = answerRecordFileName(p, b, n);
                const QString src = existingEntry(folder, name);
                if (src.isEmpty())
                    continue;
                const QString onDisk = QFileInfo(src).fileName();
                handled.insert(onDisk);
                QString dstName = name;
                if (otherAnswer(src, name)) {
                    const qint32 next = numbers.next(p, b);
                    if (next > kMaxAnswerNumber) {
                        report.left << src;
                        continue;
                    }
                    dstName = answerRecordFileName(p, b, next);
                }
                if (!take(onDisk, dstName)) {
                    report.left << src;
                    continue;
                }
                const qint32 given = dstName == name ? n : numbers.next(p, b);
                QList<qint32> &mine = numbers.own[p][b];
                mine.insert(std::lower_bound(mine.begin(), mine.end(), given), given);
            }
        }
    }
    for (const QString &name : files) {
        if (handled.contains(name))
            continue;
        const QString src = folder + QLatin1Char('/') + name;
        const bool counter =
                QString::compare(name, answerCounterFileName(), Qt::CaseInsensitive) == 0;
        if (counter ? mergeCounter(src, own) : take(name, name)) {
            if (counter) {
                report.restored << src;
                count.step();
            }
        } else {
            report.left << src;
        }
    }
}

// A dead run's working folder goes once its working files have.
void removeSetWhenEmpty(const WorkingSet &set)
{
    for (bool records : {false, true})
        removeIdleWorkingFolder(set.of(records));
}

// One set to settle: this run's own, or a dead run's (`dead`).
struct ClaimSet
{
    WorkingSet folders;
    bool dead = false;
    FolderOwners owners;
    QStringList files[2];
};

WorkingSet setIn(const QString &dir, bool exactNames)
{
    if (exactNames)
        return {dir + QStringLiteral("/ZELTemp"), dir + QStringLiteral("/kaitou")};
    return {existingFolder(dir, kTempFolder), existingFolder(dir, kRecordsFolder)};
}

bool sameFolder(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty() &&
           QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

ClaimReport claimWorkingFolders(const Session &session, const ClaimOptions &options)
{
    ClaimReport report;
    if (session.paths.dataRoot.isEmpty() || session.userNumber.isEmpty())
        return report;
    const QString stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString dataRoot = session.paths.dataRoot;

    // The sets: this run's own, the shared folders of earlier versions, and
    // the folders of dead runs, each locked while it is settled.
    std::vector<ClaimSet> sets;
    sets.push_back({ownSet(session), false, {}, {}});
    std::unique_ptr<QLockFile> sharedLock;
    if (options.sharedFolders) {
        const WorkingSet shared = setIn(dataRoot, false);
        const bool own = sameFolder(shared.status, session.paths.tempDir) ||
                         sameFolder(shared.records, session.paths.sessionRecordDir);
        if (!own && (!shared.status.isEmpty() || !shared.records.isEmpty()) &&
            (sharedLock = takeSharedFolderLock(dataRoot)))
            sets.push_back({shared, true, {}, {}});
    }
    std::vector<DeadRun> deadRuns;
    if (options.deadRuns && !session.paths.runDir.isEmpty())
        deadRuns = takeDeadRuns(dataRoot, session.paths.runDir);
    for (const DeadRun &run : deadRuns)
        sets.push_back({setIn(run.dir(), true), true, {}, {}});

    // Each working folder is listed once; of this run's own only another
    // pupil's files move.
    MoveCount count;
    count.progress = &options.progress;
    for (ClaimSet &set : sets) {
        set.owners = readFolderOwners(session, set.folders);
        for (bool records : {false, true}) {
            if (!set.dead && samePupil(set.owners.of(records).userNumber, session.userNumber))
                continue;
            set.files[records] = workingDatFiles(set.folders.of(records));
            count.total += set.files[records].size();
        }
    }
    auto numbers = std::make_unique<NextNumbers>();
    addRecordNumbersIn(session.paths.sessionRecordDir, numbers->own);
    addRecordNumbersIn(pupilKaitou(session.paths.userDataDir), numbers->pupil);
    for (ClaimSet &set : sets) {
        for (bool records : {false, true}) {
            const WorkingOwner &owner = set.owners.of(records);
            const QString &folder = set.folders.of(records);
            if (set.dead && samePupil(owner.userNumber, session.userNumber))
                adoptFiles(session, folder, records, set.files[records], *numbers, report, count);
            else
                moveOutFilesOfAnother(session, folder, records, owner, set.files[records], stamp,
                                      set.dead ? report.left : report.failed, report, count);
        }
        if (set.dead)
            removeSetWhenEmpty(set.folders);
    }
    bringBackOwnParkedFiles(session, report);
    bringBackLostOwnerFiles(session, report);
    // Owner files are only rewritten when nothing of another pupil is left.
    if (report.failed.isEmpty())
        markFoldersAsOwn(session);
    return report;
}
