#pragma once
// What the class got right and wrong, and the two CSV forms (UTF-8):
//   per pupil and box:  pupil,page,box,attempts,correct_once,last_correct,last_answer
//   per box:            page,box,pupils,correct_once,mean_attempts,common_wrong,
//                       mean_attempts_with_answer,empty_records
#include "markbook/class_data.h"

#include <QByteArray>
#include <QList>
#include <QString>

inline constexpr int kCommonWrongShown = 3;

struct WrongAnswerCount
{
    QString answer; // linear text
    int count = 0;
};

struct BoxSummary
{
    int box = 0;
    int pupils = 0;      // pupils with at least one answer to the box
    int correctOnce = 0; // of them, those with the saved mark
    double meanAttempts = 0;
    // Attempts that carried an answer (empty records left out), over the
    // pupils with at least one such attempt.
    double meanAnswered = 0;
    int emptyRecords = 0;                // empty records of the box (an Enter in an empty box)
    QList<WrongAnswerCount> commonWrong; // most frequent first
};

// Every wrong record of the box counts once (empty, unreadable and garbled
// records are left out: a garbled one is a problem, not an answer); ties in
// order of the text.
QList<BoxSummary> summarize(const ClassData &data, int wrongShown = kCommonWrongShown);

QString meanText(double mean);                             // "2.5"
QString commonWrongText(const QList<WrongAnswerCount> &w); // "x (3); 2x (1)"
// A CSV field, quoted when it holds a comma, a double quote or a line break.
QString csvField(const QString &text);

QByteArray pupilCsv(const ClassData &data);
QByteArray summaryCsv(const ClassData &data);
