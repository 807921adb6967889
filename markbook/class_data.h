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

// One stored answer of a box (records 1 to the counter's number).
struct AnswerEntry
{
    int number = 0;
    QString path;           // the file read; "" when missing
    qint64 modifiedMs = -1; // its modification time
    bool readable = false;  // found and read (perhaps only in part)
    int cells = 0;          // number of cells read
    bool correct = false;   // judged now against the installed content
    bool sameValue = false; // not correct, but equal in value to an accepted answer
    bool faulty = false; // not code page 932 text or not a record: a problem, never a wrong answer
    QString linear;      // the answer as linear text
    // An Enter in an empty box: an attempt, but no answer.
    bool empty() const { return readable && cells == 0; }
    // An answer that can be counted as a wrong one.
    bool wrongAnswer() const { return readable && cells > 0 && !faulty && !correct; }
};

// The records of a box that a reset set aside ("初期化前").
struct EarlierRound
{
    QString name;                     // the reset's folder ("20261213-101500_1")
    qint64 resetMs = -1;              // the time of the reset
    std::vector<AnswerEntry> answers; // in number order
};

struct BoxResult
{
    int attempts = 0;                  // the counter's number (0 when none)
    bool correctOnce = false;          // the saved status's mark
    std::vector<AnswerEntry> answers;  // the records found among 1..attempts, in order
    QList<AnswerCell> lastCells;       // the last answer's cells, for drawing
    std::vector<EarlierRound> earlier; // rounds before resets, oldest first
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
    QString path;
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
