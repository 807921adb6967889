#pragma once
// What markbook knows about a class: one row per pupil with, per answer box
// of the practice page, the saved mark, the number of answers and every
// answer judged again, plus the tutorial practice answers and the list of
// files that could not be read.
#include "answer/answer_cell.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

inline constexpr int kMarkbookPage = 1;     // the chapter's page shown first
inline constexpr int kMarkbookLastPage = 6; // the chapter's pages are 1..6
inline constexpr int kDefaultBoxCount = 8;  // boxes when the page template is missing
inline constexpr int kPracticeCount = 20;   // tutorial practice questions 0..19

// One stored answer of a box (records 1 to the counter's number). A class
// keeps one per record, so it is packed: the file it was read from is not
// kept but made again when asked for (recordPath in markbook/class_reader.h)
// from the pupil's folder it names and the record's number.
struct AnswerEntry
{
    QString linear;         // the answer as linear text
    qint64 modifiedMs = -1; // its file's modification time
    qint32 number = 0;
    quint32 folder = 0;         // the folder holding the file: an index into PupilRow::folders
    quint8 cells = 0;           // number of cells read (at most 50)
    bool readable : 1 = false;  // found and read (perhaps only in part)
    bool correct : 1 = false;   // judged now against the installed content
    bool sameValue : 1 = false; // not correct, but equal in value to an accepted answer
    // not code page 932 text or not a record: a problem, never a wrong answer
    bool faulty : 1 = false;
    // An Enter in an empty box: an attempt, but no answer.
    bool empty() const { return readable && cells == 0; }
    // An answer that can be counted as a wrong one.
    bool wrongAnswer() const { return readable && cells > 0 && !faulty && !correct; }
};

// The file names of records found under another spelling than the one the
// programs write (another letter case; leading zeros in a round set aside),
// by record number. Rare: the names of all others are made again.
struct OtherName
{
    qint32 number = 0;
    QString name;
};
using OtherNames = std::vector<OtherName>;

// The records of a box that a reset set aside ("初期化前").
struct EarlierRound
{
    QString name;                     // the reset's folder ("20261213-101500_1")
    qint64 resetMs = -1;              // the time of the reset
    std::vector<AnswerEntry> answers; // in number order
    OtherNames otherNames;            // of its records' files
};

struct BoxResult
{
    int attempts = 0;                  // the counter's number (0 when none)
    bool correctOnce = false;          // the saved status's mark
    std::vector<AnswerEntry> answers;  // the records found among 1..attempts, in order
    QList<AnswerCell> lastCells;       // the last answer's cells, for drawing
    std::vector<EarlierRound> earlier; // rounds before resets, oldest first
    OtherNames otherNames;             // of the live records' files
    int earlierCount() const
    {
        int n = 0;
        for (const EarlierRound &r : earlier)
            n += int(r.answers.size());
        return n;
    }
    // Live records that were read and empty (an Enter in an empty box).
    int emptyCount() const
    {
        int n = 0;
        for (const AnswerEntry &a : answers)
            n += a.empty() ? 1 : 0;
        return n;
    }
    // The live attempts and the records set aside by resets.
    int allAttempts() const { return attempts + earlierCount(); }
    // Record number `attempts`; null when it is missing.
    const AnswerEntry *last() const
    {
        return !answers.empty() && answers.back().number == attempts ? &answers.back() : nullptr;
    }
    bool lastCorrect() const { return last() && last()->correct; }
    QString lastLinear() const { return last() ? last()->linear : QString(); }
};

// The tutorial practice: the pupil's last answer to a question.
struct PracticeEntry
{
    bool present = false;
    qint64 modifiedMs = -1;
    bool correct = false;
    QString linear;
    QList<AnswerCell> cells;
};

struct PupilRow
{
    QString pupil;       // the number as typed (folder name without its "d")
    QString folder;      // the folder whose data the row shows
    QStringList folders; // every folder the pupil was found in
    // per folder of `folders`: its records folder ("kaitou") and the folder
    // of the rounds set aside by resets, each "" when there is none
    QStringList recordFolders;
    QStringList resetFolders;
    std::vector<BoxResult> boxes;
    std::array<PracticeEntry, kPracticeCount> practice;
    int practicePresent() const;
    int practiceCorrect() const;
};

struct Problem
{
    QString path; // file or folder concerned
    QString what; // what is wrong, in Japanese
    friend bool operator==(const Problem &, const Problem &) = default;
};

struct ClassData
{
    int page = kMarkbookPage; // the chapter's page the boxes are of
    int boxCount = kDefaultBoxCount;
    // each box's caption from the page file ("(1) a² =", "(2) ①"); empty
    // when the page file could not be read
    QStringList boxCaptions;
    std::vector<PupilRow> pupils; // in the table's order
    QList<Problem> problems;
};

// Pupils in the table's order: numbers as numbers first (smaller first),
// then every other name in text order.
bool pupilBefore(const QString &a, const QString &b);
