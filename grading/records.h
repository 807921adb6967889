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

// Confirms the user's data medium (up to three recheckMedia runs with the
// Retry/Cancel question), then copies correctOnce/attempted/extraFlag of the
// user's saved page statuses (pages 1..6) into the tables and writes the
// working copies with the archive attribute cleared. `recheckMedia` re-resolves
// session.paths (recheckMedia). Returns false when the pupil cancelled.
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

// Path of answer n of the box: SessionRecordDir first, then UserDataDir/kaitou;
// "" when there is none (always "" for n <= 0).
QString findAnswerRecord(const SessionPaths &paths, int page, int box, int n);

// Reads the record into cells 0..k-1 (k <= 50; their tallRoot cleared, to be
// derived again by markTallRoots) and clears cells k..50
// (symbol "", fontSize 16, the normal line, exponent and inRoot false;
// tallRoot false too when clearTallRoot). Returns k; the caller sets the box's
// length and cursor to it. `cells` is the box's table of 51 records.
int restoreAnswer(const QString &path, std::span<AnswerCell> cells, bool clearTallRoot);
