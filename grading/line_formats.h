#pragma once
// The line formats of the answer files, read, written and checked here only:
//
// - a cell line "symbol,level,exponent,root" (answer records and the
//   accepted answers of drillbook) or "symbol,level,exponent" (guidebook's
//   practice), one cell per line, the level as the word "futuu", "bunbo" or
//   "bunsi";
// - a status line "tag, v1 , v2 , v3 , alternatives ,correct,attempted,extra"
//   (page-status files).
//
// Writing follows the Print item rules and reading the Input value rules
// (platform/textfile.h). Everywhere else a level is a CellLevel.
#include "answer/answer_cell.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <span>

class InputReader;
class PrintWriter;

// ---- level words -------------------------------------------------------------

// "futuu", "bunbo", "bunsi"; "" for CellLevel::None.
QLatin1StringView cellLevelWord(CellLevel level);
// The level of a word as written (letter case counts); None for any other word.
CellLevel cellLevelFromWord(QStringView word);

// ---- cell lines --------------------------------------------------------------

enum class CellLineForm {
    WithRoot,   // symbol, level, exponent, root
    WithoutRoot // symbol, level, exponent (root read as false)
};

// One cell as a line, CR LF included.
void writeCellLine(PrintWriter &w, const StoredCell &cell, CellLineForm form);
// The cells as lines, at most kAnswerCells (51) of them; no cell is an empty file.
QByteArray formatCellLines(std::span<const AnswerCell> cells, CellLineForm form);

// "x,futuu,False,False" + CR LF per cell: an answer record.
QByteArray formatAnswerRecord(std::span<const AnswerCell> answer);

// Reads an answer record line by line into cells 0, 1, ... (symbol, level,
// exponent, inRoot only) and returns the number of cells read, at most
// `cells.size()` and kAnswerCells. A short line leaves its missing fields
// empty or false. A line that begins with a double quote without a closing
// quote on that line holds the double-quote symbol itself.
int parseAnswerRecord(const QByteArray &bytes, std::span<AnswerCell> cells);

// Reads an accepted-answer file as a stream of values into cells 0, 1, ...
// and returns how many were read, at most `cells.size()`. A cell counts once
// each of its fields but the last was followed by more data: a file cut
// inside a cell drops that cell.
int readAcceptedCells(const QByteArray &bytes, std::span<StoredCell> cells, CellLineForm form);

// True when the line is a cell line exactly as the programs write it: a
// symbol (or the lone double quote), one of the three level words, and
// "True"/"False" for each flag, nothing more.
bool cellLineValid(const QString &line, CellLineForm form);

// ---- status lines ------------------------------------------------------------

// One line of a page-status file.
struct BoxStatus
{
    QString tag;              // carried through unchanged
    qint32 value1 = 0;        // carried through unchanged
    qint32 value2 = 0;        // carried through unchanged
    qint32 value3 = 0;        // carried through unchanged
    qint32 alternatives = 0;  // number of accepted answers of the box (as read)
    bool correctOnce = false; // answered correctly at least once since the last reset
    bool attempted = false;   // at least one answer written since the last reset
    bool extraFlag = false;   // carried through unchanged
};

// "A1, 0 , 0 , 0 , 2 ,True,True,False" + CR LF.
void writeBoxStatusLine(PrintWriter &w, const BoxStatus &s);
// Reads the eight values of one status line from `in` (numbers limited to
// the 32-bit range; missing values read as empty, 0 or false).
void readStatusLine(InputReader &in, BoxStatus &s);
// True when the line is a status line as the programs write it: a tag, four
// numbers and three of "True"/"False", nothing more.
bool statusLineValid(const QString &line);
