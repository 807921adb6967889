#pragma once
// Reads the pupils' folders into a ClassData: for each pupil the counter
// file, the saved page status, the answer records 1 to the counter's number
// (records above it are left over from before a reset and do not count) and
// the tutorial practice records, every answer judged again with checkAnswer
// against the installed content. The same pupil found in several folders is
// one pupil: per file the newest one wins, and the row names the folder
// whose counter file it shows. Nothing in the folders is written, created
// or locked; files that cannot be read are listed as problems and the rest
// is read on.
#include "grading/line_formats.h"
#include "markbook/class_data.h"
#include "markbook/content.h"
#include "markbook/folder_scan.h"

#include <atomic>
#include <functional>

// Progress: pupils' folders read so far and in all.
using ReadProgress = std::function<void(int done, int total)>;

ClassData readClass(const FolderScan &scan, const MarkbookContent &content,
                    const ReadProgress &progress = {}, const std::atomic_bool *cancel = nullptr);

// Reads the pupils one by one in the table's order, handing each row to
// `each` and keeping none (the CSV forms write a pupil and forget it); the
// problems are appended to *problems as they are found.
using PupilSink = std::function<void(PupilRow &&row)>;
void readPupils(const FolderScan &scan, const MarkbookContent &content, const PupilSink &each,
                QList<Problem> *problems, const ReadProgress &progress = {},
                const std::atomic_bool *cancel = nullptr);

// The same, from the folder names.
ClassData readClass(const QStringList &folders, const MarkbookContent &content,
                    const ReadProgress &progress = {}, const std::atomic_bool *cancel = nullptr);

// The file an answer of box `box` of the chapter's page `page` was read from,
// made again from the pupil's folder the entry names and the record's name;
// "" when the entry names no folder of the row. The first for a live record,
// the second for one of a round set aside by a reset.
QString recordPath(const PupilRow &row, int page, int box, const AnswerEntry &answer);
QString recordPath(const PupilRow &row, const EarlierRound &round, int page, int box,
                   const AnswerEntry &answer);

// What is wrong with an answer record ("" when nothing): not code page 932
// text, cut off, more cells than a box holds, or a line that is not
// a cell line (grading/line_formats.h): with the root flag for the chapter's
// records, without it for the tutorial practice's.
QString recordFault(const QByteArray &bytes, CellLineForm form);
// The same for a page status file and a counter file.
QString statusFault(const QByteArray &bytes);
QString counterFault(const QByteArray &bytes);

// Reads one record's cells (at most 50).
QList<AnswerCell> readRecordCells(const QByteArray &bytes);
