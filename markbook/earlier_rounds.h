#pragma once
// Records set aside by a reset of the page. Before new records could replace
// earlier ones, drillbook moves the earlier records of the page (same names,
// content kept) into <pupil folder>/kaitou/ZELReset/<yyyyMMdd-HHmmss>_<page>/,
// named by the time of the reset (local time). No program reads them as live
// records; markbook shows them as earlier rounds ("初期化前") and counts them
// in the "all attempts" figure.
//
// These folders are read as untrusted input: symbolic links are never
// followed (neither folders nor files), only regular files are opened (without
// blocking on a fifo or a device), and every listing, file size and count is
// bounded. What is skipped for a bound or a link is listed as a problem.
#include "markbook/class_data.h"

#include <QStringList>

struct MarkbookContent;

inline constexpr int kMaxEarlierRounds = 100;     // the newest rounds of a pupil
inline constexpr int kMaxEarlierRecords = 5000;   // records of all rounds of a pupil
inline constexpr int kMaxEarlierListing = 20000;  // entries listed per folder
inline constexpr qint64 kMaxEarlierBytes = 65536; // per record (50 cells take ~1.5 KB)

// The folder a reset's records go to, inside the pupil's "kaitou" folder.
QString resetFolderName(); // "ZELReset"

// "20261213-101500_1" -> the reset's time (ms since the epoch, read as local
// time) and the page; false for any other name.
bool parseResetRoundName(const QString &name, qint64 *resetMs, int *page);

// Reads the rounds of the markbook page from the pupil's reset folders (one
// per folder the pupil was found in, "" where there is none) into
// boxes[b].earlier, oldest first; each answer names the index of its folder.
// The same round found in two folders is one round; per record the newest
// file wins. Every earlier answer is judged with the installed content.
void readEarlierRounds(const QStringList &resetFolders, const MarkbookContent &content,
                       std::vector<BoxResult> &boxes, QList<Problem> &problems);

// The cells of an earlier round's record, read again for the answer list
// (the file is opened as above: no link followed, a regular file of at most
// kMaxEarlierBytes); none when it cannot be read so.
QList<AnswerCell> earlierRecordCells(const QString &path);
