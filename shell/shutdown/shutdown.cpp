#include "shell/shutdown/shutdown.h"

#include "grading/answer_counter.h"
#include "grading/records.h"
#include "grading/reset_records.h"
#include "grading/working_owner.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "core/session.h"
#include "platform/data_folders.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>

#include <algorithm>
#include <memory>
#include <tuple>
#include <cerrno>
#include <signal.h>

namespace {

QString folded(const QString &name)
{
    return name.toCaseFolded();
}

// A status copy changed in this run carries exactly the archive attribute; a
// copy whose attributes cannot be read is taken as changed too.
bool changedStatusCopy(const QString &path)
{
    const int attr = fileAttributes(path);
    return attr == 32 || attr < 0;
}

// Copies one file on its own (atomically, flushed) and then checks that the
// copy holds exactly the source's bytes.
bool copyIntact(ExitContext &ctx, const QString &src, const QString &dst)
{
    if (src.isEmpty() || dst.isEmpty())
        return false;
    CopyBatch batch(ctx.copyFile);
    const int index = batch.add(src, dst);
    batch.commit();
    return batch.arrived(index) && sameFileContent(src, dst);
}

// Target folder `name` inside the pupil's folder, looked up without regard to
// letter case; "" when there is no such folder.
QString userSubfolder(const SessionPaths &paths, const QString &name)
{
    if (paths.userDataDir.isEmpty())
        return QString();
    const QString dir = resolvePath(paths.userDataDir, name);
    return folderExists(dir) ? dir : QString();
}

// The files of a target folder by case-folded name, read once: a file that
// exists in another letter case is replaced rather than doubled.
struct TargetFolder
{
    QString dir;
    QHash<QString, QString> names;

    explicit TargetFolder(const QString &folder) : dir(folder)
    {
        if (dir.isEmpty())
            return;
        for (const QString &name : listMatching(dir, QStringLiteral("*"))) {
            const QString key = folded(name);
            if (!names.contains(key))
                names.insert(key, name);
        }
    }

    bool has(const QString &name) const { return names.contains(folded(name)); }

    QString target(const QString &name)
    {
        if (dir.isEmpty())
            return QString();
        const QString key = folded(name);
        auto it = names.constFind(key);
        if (it == names.constEnd())
            it = names.insert(key, name);
        return joinPath(dir, it.value());
    }
};

// An answer record: never replaced by a copy.
bool isRecord(const QString &path)
{
    int p = 0, b = 0;
    qint32 n = 0;
    return parseAnswerRecordName(QFileInfo(path).fileName(), &p, &b, &n);
}

void setPercent(ExitContext &ctx, qint64 numerator, qint64 total)
{
    if (ctx.progress)
        ctx.progress->setPercent(exitPercent(numerator, total));
}

void light(ExitContext &ctx, bool lit)
{
    if (ctx.lightExitButton)
        ctx.lightExitButton(lit);
}

} // namespace

QString exitQuestionText()
{
    return QStringLiteral("「問題」を終了してもよろしいですか？");
}
QString mediumQuestionText()
{
    return dataMediumQuestion();
}
QString saveFailedText()
{
    return QStringLiteral("データの保存ができませんでした。終了します。");
}
QString answersKeptText()
{
    return QStringLiteral("答のデータの一部を保存できませんでした。\n"
                          "そのデータはこのコンピューターに残してあります。"
                          "次に終了するときに、もう一度保存します。");
}

int exitPercent(qint64 numerator, qint64 total)
{
    if (total <= 0 || numerator <= 0)
        return 0;
    const qint64 p = numerator / total;
    return p > 100 ? 100 : int(p);
}

bool confirmExit(ExitContext &ctx)
{
    return ctx.platform.messages.ask(exitQuestionText(), MsgButtons::YesNo, MsgIcon::Question) ==
           MsgResult::Yes;
}

MediumCheck checkDataMedium(ExitContext &ctx)
{
    for (int tries = 0; tries < 3; ++tries) {
        if (ctx.recheckMedia)
            ctx.recheckMedia();
        if (ctx.session.paths.dataMediumMark == QLatin1String("ZEL"))
            return MediumCheck::Present;
        const MsgResult r = ctx.platform.messages.ask(mediumQuestionText(), MsgButtons::RetryCancel,
                                                      MsgIcon::None);
        if (r != MsgResult::Retry)
            return MediumCheck::Cancelled;
    }
    return MediumCheck::Missing;
}

ExitCopyResult copyWorkingFiles(ExitContext &ctx)
{
    ExitCopyResult result;
    const SessionPaths &paths = ctx.session.paths;
    // Working files of another pupil never reach this pupil's folder: they go
    // to their owner or are parked, as at the start; a folder still holding
    // such files is left out of the copy.
    const Session &session = ctx.session;
    bool tempOfAnother = workingFolderOfAnother(paths.tempDir, session);
    bool recordsOfAnother = workingFolderOfAnother(paths.sessionRecordDir, session);
    if (tempOfAnother || recordsOfAnother) {
        ClaimOptions ownOnly;
        ownOnly.sharedFolders = false;
        ownOnly.deadRuns = false;
        claimWorkingFolders(session, ownOnly);
        tempOfAnother = workingFolderOfAnother(paths.tempDir, session);
        recordsOfAnother = workingFolderOfAnother(paths.sessionRecordDir, session);
    }
    result.tempDir = tempOfAnother ? QString() : paths.tempDir;
    result.recordDir = recordsOfAnother ? QString() : paths.sessionRecordDir;
    const QString &tempDir = result.tempDir;
    const QString &recordDir = result.recordDir;
    const QString dataFolder = userSubfolder(paths, QStringLiteral("data"));
    const QString kaitouDir = userSubfolder(paths, kRecordsFolder);
    // Temporary files of an exit that was cut short (crash, pulled stick).
    removeStaleCopyTemps(dataFolder);
    removeStaleCopyTemps(kaitouDir);

    QStringList statusCopies;
    for (const QString &name : listMatching(tempDir, QStringLiteral("*.dat"))) {
        if (changedStatusCopy(joinPath(tempDir, name)))
            statusCopies << name;
    }
    // Records in the order of their numbers (box by box), so that records
    // given new numbers keep their order; other files after them.
    QStringList records;
    {
        struct Keyed
        {
            bool record = false;
            int page = 0, box = 0;
            qint32 n = 0;
            QString name;
        };
        std::vector<Keyed> keyed;
        for (const QString &name : listMatching(recordDir, QStringLiteral("*.dat"))) {
            Keyed k;
            k.record = parseAnswerRecordName(name, &k.page, &k.box, &k.n);
            k.name = name;
            keyed.push_back(std::move(k));
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
            if (a.record != b.record)
                return a.record;
            return a.record && std::tie(a.page, a.box, a.n) < std::tie(b.page, b.box, b.n);
        });
        records.reserve(qsizetype(keyed.size()));
        for (Keyed &k : keyed)
            records << std::move(k.name);
    }
    result.total = int(statusCopies.size() + records.size());
    if (result.total == 0)
        return result;

    if (ctx.progress)
        ctx.progress->openProgress();
    qint64 done = 0;
    const qint64 total = result.total;

    // Every copy is first written next to its target; the whole batch is
    // then flushed once, checked and put in place (see CopyBatch).
    CopyBatch batch(ctx.copyFile);
    QList<int> staged;
    QSet<int> stagedRecords;
    auto stage = [&](const QString &src, const QString &dst) {
        if (dst.isEmpty())
            result.failed << src;
        else
            staged << batch.add(src, dst, !isRecord(dst));
    };

    // Changed status copies into "data". The list is taken again so that the
    // bar moves for every file as it always did.
    TargetFolder dataDir(dataFolder);
    for (const QString &name : listMatching(tempDir, QStringLiteral("*.dat"))) {
        const QString src = joinPath(tempDir, name);
        if (changedStatusCopy(src)) {
            stage(src, dataDir.target(name));
            ++done;
        }
        setPercent(ctx, done * 100, total);
    }

    // Answer records into "kaitou". The counter file among them is not copied
    // as it is: it is written from memory below, naming only answers whose
    // records are in the pupil's folder.
    // A record of the same name and other content in the pupil's folder (an
    // answer of before a reset) is moved aside first, never replaced.
    // A record of another run of this pupil (another computer at the same
    // time) holding the name makes this run's record take the number after
    // the highest of its box: both are kept.
    TargetFolder kaitou(kaitouDir);
    QString sessionCounter;
    QSet<QString> failedRecords;
    const QDateTime now = QDateTime::currentDateTime();
    auto highest = std::make_unique<RecordNumbers>();
    addRecordNumbersIn(kaitouDir, *highest);
    auto renumbered = std::make_shared<PageBoxNumbers>();
    *renumbered = {};
    for (const QString &name : records) {
        const QString src = joinPath(recordDir, name);
        const bool taken = kaitou.has(name);
        if (QString::compare(name, ctx.counterFileName, Qt::CaseInsensitive) == 0) {
            sessionCounter = src;
            setPercent(ctx, done * 100 + 100, total);
            ++done;
            continue;
        }
        QString dst = kaitou.target(name);
        int p = 0, b = 0;
        qint32 n = 0;
        if (taken && !dst.isEmpty() && sameFileContent(src, dst)) {
            // Already there (an exit cut short after its copy): nothing to copy.
            result.arrived << src;
            result.copies.insert(src, dst);
        } else if (taken && !dst.isEmpty() && ctx.numberAtStart &&
                   parseAnswerRecordName(name, &p, &b, &n) && n > ctx.numberAtStart(p, b)) {
            QList<qint32> &box = (*highest)[p][b];
            const qint32 next = (box.isEmpty() ? 0 : box.last()) + 1;
            box.append(next);
            (*renumbered)[p][b] = next;
            stagedRecords.insert(batch.size());
            stage(src, kaitou.target(answerRecordFileName(p, b, next)));
        } else if (dst.isEmpty() || (taken && !setAsideBeforeReplace(kaitouDir, dst, src, now))) {
            result.failed << src;
            failedRecords.insert(folded(name));
        } else {
            stagedRecords.insert(batch.size());
            stage(src, dst);
        }
        setPercent(ctx, done * 100 + 100, total);
        ++done;
    }

    batch.commit();
    for (const int i : staged) {
        const QString src = batch.source(i);
        if (batch.arrived(i)) {
            result.arrived << src;
            result.copies.insert(src, batch.target(i));
        } else {
            result.failed << src;
            if (stagedRecords.contains(i))
                failedRecords.insert(folded(QFileInfo(src).fileName()));
        }
    }

    if (!kaitouDir.isEmpty()) {
        // One listing of the pupil's folder: the numbers of each box whose
        // records are there (and did not fail now). A counter entry names the
        // highest of them at or below the number in memory, however far below
        // it lies: a damaged number far above the records names the latest
        // record there, never none (which would let the next commit replace
        // record 1). Records above the number (left by a reset) stay unnamed.
        QStringList arrivedRecords;
        for (const QString &name : listAnswerRecords(kaitouDir)) {
            if (!failedRecords.contains(folded(name)))
                arrivedRecords << name;
        }
        auto present = std::make_shared<RecordNumbers>();
        addRecordNumbers(arrivedRecords, *present);
        const CounterClaim claim = [present, renumbered](int page, int box, qint32 n) -> qint32 {
            if (page < 0 || page >= kGradingPages || box < 0 || box >= kPageBoxes)
                return 0;
            return claimedNumber((*present)[page][box], std::max(n, (*renumbered)[page][box]));
        };
        if (ctx.writeCounterFile) {
            result.counterWritten = ctx.writeCounterFile(kaitouDir, claim);
        } else if (!sessionCounter.isEmpty() && failedRecords.isEmpty()) {
            // No writer: the session's own counter goes when all its records did.
            result.counterWritten =
                    copyIntact(ctx, sessionCounter, kaitou.target(ctx.counterFileName));
        }
    }
    if (!sessionCounter.isEmpty() && !result.counterWritten)
        result.failed << sessionCounter;

    if (ctx.progress)
        ctx.progress->closeProgress();
    return result;
}

QStringList cleanWorkingFiles(const SessionPaths &paths, const ExitCopyResult &copy,
                              const QString &counterFileName, QStringList *removed)
{
    QStringList kept;
    // A file is deleted only while it still equals its copy in the pupil's
    // folder (another program may have written it again meanwhile).
    auto stillSaved = [&copy](const QString &src) {
        const QString dst = copy.copies.value(src);
        return !dst.isEmpty() && sameFileContent(src, dst);
    };
    // the archive lists of the two folders, looked for once
    const FolderMarks tempMarks(paths.tempDir), recordMarks(paths.sessionRecordDir);
    auto drop = [&](const QString &path, const FolderMarks &marks) {
        if (removeFile(path, marks)) {
            if (removed)
                *removed << path;
        } else if (fileExists(path)) {
            kept << path;
        }
    };

    for (const QString &name : listMatching(paths.tempDir, QStringLiteral("*.dat"))) {
        const QString path = joinPath(paths.tempDir, name);
        if (copy.copies.contains(path) ? stillSaved(path) : fileAttributes(path) == 0)
            drop(path, tempMarks);
        else
            kept << path;
    }

    bool recordKept = false;
    QString sessionCounter;
    for (const QString &name : listMatching(paths.sessionRecordDir, QStringLiteral("*.dat"))) {
        const QString path = joinPath(paths.sessionRecordDir, name);
        if (QString::compare(name, counterFileName, Qt::CaseInsensitive) == 0) {
            sessionCounter = path;
            continue;
        }
        if (stillSaved(path)) {
            drop(path, recordMarks);
        } else {
            kept << path;
            recordKept = true;
        }
    }
    // The session's counter file stays with records that stay, so that the
    // numbers of those answers are not forgotten.
    if (!sessionCounter.isEmpty()) {
        if (copy.counterWritten && !recordKept)
            drop(sessionCounter, recordMarks);
        else
            kept << sessionCounter;
    }
    return kept;
}

ExitResult runExit(ExitContext &ctx)
{
    ExitResult result;
    // A second close arriving while this one runs (pending events are let
    // run during the copy) is refused; the first one goes on.
    static bool running = false;
    if (running)
        return result;
    struct Running
    {
        Running() { running = true; }
        ~Running() { running = false; }
    } guard;

    light(ctx, true);
    if (!confirmExit(ctx)) {
        light(ctx, false);
        return result;
    }
    result.medium = checkDataMedium(ctx);
    if (result.medium == MediumCheck::Cancelled) {
        light(ctx, false);
        return result;
    }
    if (result.medium == MediumCheck::Missing)
        ctx.platform.messages.ask(saveFailedText(), MsgButtons::Ok, MsgIcon::None);
    else
        result.copy = copyWorkingFiles(ctx);

    // A working folder still holding another pupil's files is left alone
    // (the copy has looked already).
    SessionPaths own = ctx.session.paths;
    if (result.medium == MediumCheck::Present) {
        own.tempDir = result.copy.tempDir;
        own.sessionRecordDir = result.copy.recordDir;
    } else {
        if (workingFolderOfAnother(own.tempDir, ctx.session))
            own.tempDir.clear();
        if (workingFolderOfAnother(own.sessionRecordDir, ctx.session))
            own.sessionRecordDir.clear();
    }
    result.kept = cleanWorkingFiles(own, result.copy, ctx.counterFileName, &result.removed);
    if (!result.kept.isEmpty())
        ctx.platform.messages.ask(answersKeptText(), MsgButtons::Ok, MsgIcon::Exclamation);

    if (ctx.unloadWindows)
        ctx.unloadWindows();
    light(ctx, false);
    result.close = true;
    return result;
}

bool requestExit(ExitContext &ctx)
{
    return runExit(ctx).close;
}

bool lockHeldByLiveProcess(const QString &lockFile)
{
    if (lockFile.isEmpty() || !fileExists(lockFile))
        return false;
    QLockFile lock(lockFile);
    qint64 pid = 0;
    QString host, app;
    if (!lock.getLockInfo(&pid, &host, &app))
        return true; // a lock we cannot read: assume its owner is alive
    if (pid <= 0)
        return true;
    if (::kill(pid_t(pid), 0) == 0)
        return true;
    return errno == EPERM;
}

int removeUnchangedWorkingCopies(const SessionPaths &paths, const QString &drillbookLockFile)
{
    if (paths.tempDir.isEmpty() || lockHeldByLiveProcess(drillbookLockFile))
        return 0;
    int removed = 0;
    for (const QString &name : listMatching(paths.tempDir, QStringLiteral("*.dat"))) {
        const QString path = joinPath(paths.tempDir, name);
        if (fileAttributes(path) == 0 && removeFile(path))
            ++removed;
    }
    return removed;
}
