#include "grading/reset_records.h"

#include "grading/answer_counter.h"
#include "grading/records.h"
#include "platform/files.h"
#include "platform/folder_index.h"
#include "core/session.h"
#include "platform/data_folders.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Two resets of a page within one second: the names of the second one that
// are taken go into the folder of the next second.
constexpr int kMaxStampTries = 120;

// Moves `src` into dir/<stamp>_<page>/ under its own name, never over a file
// there. Within one file system a rename; else copy, flush, compare, delete.
bool moveIntoResetFolder(const QString &kaitouDir, const QString &src, int page,
                         const QDateTime &when)
{
    if (kaitouDir.isEmpty() || !fileExists(src))
        return false;
    const QString base = entryForWrite(kaitouDir, kResetFolder);
    const QString name = QFileInfo(src).fileName();
    for (int i = 0; i < kMaxStampTries; ++i) {
        const QString folder = base + QLatin1Char('/') + resetSetName(when.addSecs(i), page);
        const QString dst = folder + QLatin1Char('/') + name;
        if (QFileInfo::exists(dst)) {
            continue; // taken: the folder of the next second
        }
        if (!ensureFolder(folder))
            return false;
        if (moveFileKeepingContent(src, dst))
            return true;
        if (!QFileInfo::exists(dst))
            return false;
    }
    return false;
}

} // namespace

QString resetSetName(const QDateTime &when, int page)
{
    return when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('_') +
           QString::number(page);
}

SetAsideResult setAsideResetRecords(const SessionPaths &paths, int page, int lastBox,
                                    const QDateTime &when)
{
    SetAsideResult result;
    const QString kaitou = existingFolder(paths.userDataDir, kRecordsFolder);
    for (const QString &dir : {paths.sessionRecordDir, kaitou}) {
        for (const QString &name : listAnswerRecords(dir)) {
            int p = 0, b = 0;
            qint32 n = 0;
            if (!parseAnswerRecordName(name, &p, &b, &n) || p != page || b > lastBox)
                continue;
            const QString src = dir + QLatin1Char('/') + name;
            if (moveIntoResetFolder(kaitou, src, page, when))
                result.moved << src;
            else
                result.failed << src;
        }
    }
    return result;
}

bool setAsideBeforeCommit(const SessionPaths &paths, int page, int box, qint32 n,
                          const QByteArray &bytes, const QDateTime &when)
{
    const QString existing =
            existingEntry(paths.sessionRecordDir, answerRecordFileName(page, box, n));
    if (existing.isEmpty())
        return true;
    QFile f(existing);
    if (f.open(QIODevice::ReadOnly) && f.size() == bytes.size() && f.readAll() == bytes)
        return true;
    f.close();
    return moveIntoResetFolder(existingFolder(paths.userDataDir, kRecordsFolder), existing, page,
                               when);
}

bool setAsideBeforeReplace(const QString &kaitouDir, const QString &target,
                           const QString &replacement, const QDateTime &when)
{
    if (!fileExists(target) || sameFileContent(target, replacement))
        return true;
    int page = 0, box = 0;
    qint32 n = 0;
    if (!parseAnswerRecordName(QFileInfo(target).fileName(), &page, &box, &n))
        return true; // counters and statuses are replaced as always
    return moveIntoResetFolder(kaitouDir, target, page, when);
}
