#pragma once
// The answer counter: which number the next answer of a box gets, read from
// the counter files and checked against the records really there.
//
// One rule holds everywhere a counter is read or written: the counter never
// claims a missing record, and it never lies below a record that is there.
// A number the counter names is always the number of a record present
// (claimedNumber), and at start each box continues after the highest record
// present for it (readAnswerNumbers), whatever a damaged counter file says.
#include "grading/tables.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

struct SessionPaths;
struct Session;

// The answer numbers present, sorted, per page and box.
using RecordNumbers = std::array<std::array<QList<qint32>, kPageBoxes>, kGradingPages>;

// The names of the answer records in a folder (the one pattern of a record
// name; names that do not parse as a record are left out by recordNumbersOf).
QStringList listAnswerRecords(const QString &dir);
// The numbers of the answer records among `names`.
void addRecordNumbers(const QStringList &names, RecordNumbers &out);
// The same for the records of a folder.
void addRecordNumbersIn(const QString &dir, RecordNumbers &out);

// The number a counter entry may name when it counts `counted` answers and
// the records `present` (sorted) are there: the highest of them at or below
// `counted`, 0 when none is. A counter never claims a missing record, so a
// number far above the records (a damaged file) names the latest record there
// and the next answer never replaces record 1.
qint32 claimedNumber(const QList<qint32> &present, qint32 counted);

// Reads a counter file into `numbers` (entries not in the file keep their
// value). False when the file cannot be read.
bool readAnswerCounterFile(const QString &path, PageBoxNumbers &numbers);
// The same from the file's bytes (page, box, number triples; entries out of
// range are skipped, numbers clamped to 0..kMaxAnswerNumber).
void parseAnswerCounter(const QByteArray &bytes, PageBoxNumbers &numbers);

// Start-up: the answer numbers of pages 0..6 set to 0.
void resetAnswerNumbers(GradingState &state);

// Sets the answer numbers from UserDataDir/kaitou/YKNo_361.dat and, when
// `workingIsPupils` (the working folders hold files of this pupil's earlier
// run), the counter file in SessionRecordDir. Each box continues after the
// highest record present for it in the pupil's folder or the working folder;
// a box without any record keeps the larger counter value. So an empty,
// missing, negative or garbled counter never makes the next answer replace a
// record, and a stale working counter never lowers a number.
void readAnswerNumbersFrom(GradingState &state, const SessionPaths &paths, bool workingIsPupils);

// Working records of this pupil whose numbers the pupil's own counter already
// counts and whose number holds another record in the pupil's folder were
// written by a run that a later run (on another computer) has overtaken:
// copied as they are, they would replace the later run's records. Each is
// renumbered after the highest record of its box in either folder, oldest
// first, so that both are kept. Returns how many.
int renumberOvertakenRecords(const Session &session);

// True when the answer records in `recordsDir` (a working folder, or one
// parked, whose owner file was lost) continue the records of the pupil whose
// "kaitou" folder is `userKaitouDir`: each box holds exactly the numbers
// after the highest record of that box in the pupil's folder up to the set's
// counter (one more allowed: a record is written before its counter; where
// the set's counter is damaged, its records count, and a box it names no
// more and holds no record of says nothing), no box of the set lies
// below the pupil's, the set holds a record, and the pupil has stored an
// answer before (live, or set aside by a reset). Such files are given to
// the pupil whose records they continue (when no other pupil fits too).
bool recordsContinueCounter(const QString &recordsDir, const QString &userKaitouDir);
