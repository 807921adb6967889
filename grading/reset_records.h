#pragma once
// Earlier answers kept across a reset. After "初期化" the answer numbers of a
// page start again from 1; the records that the new ones would replace are
// first moved aside, content and file names kept, into
//   <pupil folder>/kaitou/ZELReset/<yyyyMMdd-HHmmss>_<page>/
// (the local time of the reset, the page after the underscore). No program
// reads these as live records. The same folder takes any record that a copy
// would otherwise replace with a different one, so that no record that holds
// an answer is ever replaced.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct SessionPaths;

// "20260314-091500_1".
QString resetSetName(const QDateTime &when, int page);

struct SetAsideResult
{
    QStringList moved;  // records moved aside (their paths before the move)
    QStringList failed; // records that could not be moved and stay where they were
};

// The reset of boxes 0..lastBox of `page` at `when`: moves their records out
// of the working folder (SessionRecordDir) and out of the pupil's "kaitou"
// into the pupil's reset folder. Records of other pages and boxes stay.
SetAsideResult setAsideResetRecords(const SessionPaths &paths, int page, int lastBox,
                                    const QDateTime &when);

// `target`, a record in the pupil folder's "kaitou" folder `kaitouDir`, is
// about to be replaced by `replacement`: when the two differ, `target` is
// moved into kaitouDir/ZELReset/<when>_<page>/ first. True when `target` may
// now be written (it is gone, it already holds the same bytes, or it is no
// answer record: counters and statuses are replaced as always).
bool setAsideBeforeReplace(const QString &kaitouDir, const QString &target,
                           const QString &replacement, const QDateTime &when);

// Before answer n of page/box is written into the working folder as `bytes`:
// a different record of that name already there is moved into the pupil's
// reset folder. True when the record may be written.
bool setAsideBeforeCommit(const SessionPaths &paths, int page, int box, qint32 n,
                          const QByteArray &bytes, const QDateTime &when);
