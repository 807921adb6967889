#pragma once
// Statistics per box that lead to the next lesson: how many pupils got it
// right at their first attempt, how many attempts pupils needed (1, 2, 3,
// 4 or more), every wrong answer with the pupils who gave it, and the boxes
// ordered by how many pupils still lack the mark.
#include "markbook/class_data.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

inline constexpr int kAttemptBands = 4; // 1, 2, 3, 4 or more

struct WrongAnswerPupils
{
    QString answer;     // linear text
    int count = 0;      // wrong records with this answer
    QStringList pupils; // who gave it, in the class's order, each once
};

struct BoxStatistics
{
    int box = 0;
    int classSize = 0;  // pupils in the class
    int answered = 0;   // pupils with at least one attempt (earlier rounds included)
    int firstRight = 0; // of them, those whose very first attempt was right
    int withMark = 0;   // pupils with the saved mark
    int lackingMark() const { return classSize - withMark; }
    // pupils by all their attempts: 1, 2, 3, 4 or more
    std::array<int, kAttemptBands> attemptBands{};
    QList<WrongAnswerPupils> wrong; // every wrong answer, most frequent first, ties by text
};

// Garbled, unreadable and empty records are no wrong answers; the records of
// earlier rounds count as attempts and as the first attempt, the wrong
// answers are the live records' (as in the summary).
QList<BoxStatistics> boxStatistics(const ClassData &data);

// The boxes, those most pupils still lack the mark on first (ties in page order).
QList<int> boxesByLackingMark(const QList<BoxStatistics> &stats);

// "75%"; "—" when nobody is counted.
QString percentText(int part, int whole);

// A box's bar in the chart: pupils with the mark, pupils who answered
// without getting it, pupils who have not answered. The three add up to the
// class.
struct ChartBar
{
    int correct = 0;
    int attempted = 0;
    int notAttempted = 0;
};
ChartBar chartBar(const BoxStatistics &s);
