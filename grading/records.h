#pragma once
// Answer records, the answer-counter file and the page-status files.
// All three are code page 932 text with CR LF line ends, written the way a
// Print statement writes side-by-side items and read with the Input value
// rules (platform/textfile.h). Every write is atomic; a write that fails
// leaves the old file and returns false, the in-memory tables unchanged.
#include "grading/line_formats.h"
#include "grading/tables.h"
#include "answer/answer_cell.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <span>

class MessageBoxes;
struct SessionPaths;
struct Session;

// ---- file names --------------------------------------------------------
QString answerRecordFileName(int page, int box, int n); // "Yk361_1_4_3.dat"
QString answerCounterFileName();                        // "YKNo_361.dat"
QString boxStatusFileName(int page);                    // "DK361_1.dat"
// Page, box and number of an answer record's file name (any letter case,
// digits only); false for any other name.
bool parseAnswerRecordName(const QString &name, int *page, int *box, qint32 *n);

// ---- formats (bytes as written to disk) ----------------------------------
// "A1, 0 , 0 , 0 , 2 ,True,True,False" + CR LF per box 0..lastBox.
QByteArray formatBoxStatusFile(const GradingState &state, int page, int lastBox);
// " 1  0  3 " + CR LF per page 1..6 and box 0..lastBox of the page (further
// boxes only when they hold answers).
QByteArray formatAnswerCounterFile(const GradingState &state);

// Reads at most kPageBoxes lines of a status file into the page's records
// (all eight fields). Returns the number of lines read.
int parseBoxStatusFile(GradingState &state, int page, const QByteArray &bytes);

// ---- operations ----------------------------------------------------------
// Reads the first existing of TempDir, ProgramDir/data, ContentRoot/data
// "DK361_<page>.dat". False when none exists (the caller shows
// "DKファイルがありません。" + boxStatusFileName(page)).
bool loadBoxStatus(GradingState &state, const SessionPaths &paths, int page);

// Writes TempDir/"DK361_<page>.dat" with boxes 0..lastBox and sets its
// archive attribute (changed in this run). False when it could not be written.
bool saveBoxStatus(const GradingState &state, const SessionPaths &paths, int page, int lastBox);

// Confirms the user's data medium (up to three RecheckMedia runs with the
// Retry/Cancel question), then copies correctOnce/attempted/extraFlag of the
// user's saved page statuses (pages 1..6) into the tables and writes the
// working copies with the archive attribute cleared. `recheckMedia` re-resolves
// session.paths (RecheckMedia). Returns false when the pupil cancelled.
bool mergeSavedStatus(GradingState &state, Session &session, MessageBoxes &messages,
                      const std::function<void()> &recheckMedia);

// Writes SessionRecordDir/"Yk361_<page>_<box>_<n>.dat" with the answer cells.
bool storeAnswerRecord(const SessionPaths &paths, int page, int box, int n,
                       std::span<const AnswerCell> answer);

// Where the counter file goes.
enum class CounterFolder {
    SessionRecords, // after every commit; creates DataRoot/kaitou when missing
    UserFolder      // at exit: UserDataDir/kaitou, only when that folder exists
};
bool saveAnswerNumbers(const GradingState &state, const SessionPaths &paths, CounterFolder folder);

// Sets answerNumber(p, b) from UserDataDir/kaitou/YKNo_361.dat (entries not in
// the file keep their value; entries outside the tables are skipped; numbers
// are limited to 0..kMaxAnswerNumber). When the working folders belong to this
// pupil (left by a run of theirs that ended without its shutdown), the counter
// file in SessionRecordDir is read too. Each box then gets the highest number
// at or below the larger of the two whose record is there (working folder or
// pupil's folder), and at least the highest record in the working folder;
// a box without any such record keeps the larger counter value. So a stale
// working counter never lowers a number, and a number far above the records
// (a damaged counter) names the latest record there.
inline constexpr qint32 kMaxAnswerNumber = 99999999;
// Reads a counter file into `numbers` (entries not in the file keep their
// value). False when the file cannot be read.
bool readAnswerCounterFile(const QString &path, PageBoxNumbers &numbers);
// The same from the file's bytes (page, box, number triples; entries out of
// range are skipped, numbers clamped).
void parseAnswerCounter(const QByteArray &bytes, PageBoxNumbers &numbers);
// Start-up: the answer numbers of pages 0..6 set to 0.
void resetAnswerNumbers(GradingState &state);
void readAnswerNumbers(GradingState &state, const Session &session);

// Working records of this pupil whose numbers the pupil's own counter already
// counts and whose number holds another record in the pupil's folder were
// written by a run that a later run (on another computer, or after a reset
// that was saved) has overtaken: copied as they are, they would replace the
// later run's records. Each is renumbered after the highest record of its box
// in either folder, oldest first, so that both are kept. Returns how many.
int renumberOvertakenRecords(const Session &session);

// True when the answer records and counter file in `recordsDir` (a working
// folder, or one parked) continue the counter in `userKaitouDir`: every entry
// of the two counters is equal or grew, each grown entry has all its new
// records in recordsDir and recordsDir holds no other record, and at least one
// box that holds answers is equal in both (a run starts from the pupil's own
// counter and only raises the entries it answers). Records whose owner file
// was lost are given to the pupil whose counter they continue.
bool recordsContinueCounter(const QString &recordsDir, const QString &userKaitouDir);

// Path of answer n of the box: SessionRecordDir first, then UserDataDir/kaitou;
// "" when there is none (always "" for n <= 0).
QString findAnswerRecord(const SessionPaths &paths, int page, int box, int n);

// Reads the record into cells 0..k-1 (k <= 50; their tallRoot cleared, to be
// derived again by markTallRoots) and clears cells k..50
// (symbol "", fontSize 16, the normal line, exponent and inRoot false;
// tallRoot false too when clearTallRoot). Returns k; the caller sets the box's
// length and cursor to it. `cells` is the box's table of 51 records.
int restoreAnswer(const QString &path, std::span<AnswerCell> cells, bool clearTallRoot);
