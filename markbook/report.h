#pragma once
// What the class got right and wrong, and the two CSV forms (UTF-8):
//   per pupil and box:  pupil,page,box,attempts,correct_once,last_correct,last_answer
//   per box:            page,box,pupils,correct_once,mean_attempts,common_wrong,
//                       mean_attempts_with_answer,empty_records,same_value
#include "markbook/class_data.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <vector>

inline constexpr int kCommonWrongShown = 3;

struct WrongAnswerCount
{
    QString answer; // linear text
    int count = 0;
    bool sameValue = false; // equal in value to an accepted answer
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
    int sameValue = 0;                   // wrong records equal in value to an accepted answer
    QList<WrongAnswerCount> commonWrong; // most frequent first
};

// Every wrong record of the box counts once (empty, unreadable and garbled
// records are left out: a garbled one is a problem, not an answer); ties in
// order of the text.
QList<BoxSummary> summarize(const ClassData &data, int wrongShown = kCommonWrongShown);

// The same, pupil by pupil (the CSV forms keep no pupil once counted).
class SummaryBuilder
{
public:
    explicit SummaryBuilder(int boxCount);
    void add(const PupilRow &row);
    QList<BoxSummary> result(int wrongShown = kCommonWrongShown) const;

private:
    struct Box
    {
        int pupils = 0;
        int correctOnce = 0;
        qint64 attempts = 0;
        qint64 answered = 0;     // attempts that carried an answer
        int answeringPupils = 0; // pupils with at least one such attempt
        int emptyRecords = 0;
        int sameValue = 0;                      // wrong records equal in value to an accepted one
        QHash<QString, WrongAnswerCount> wrong; // linear text -> its wrong records
    };
    std::vector<Box> m_boxes;
};

QString meanText(double mean);                             // "2.5"
QString commonWrongText(const QList<WrongAnswerCount> &w); // "x (3); 2x (1)"
// The same, each answer equal in value marked: "√128 (3, 同じ値); 2x (1)".
QString commonWrongValueText(const QList<WrongAnswerCount> &w);
// "同じ値・別の形 3"
QString sameValueText(const BoxSummary &s);
// A CSV field, quoted when it holds a comma, a double quote or a line break.
QString csvField(const QString &text);

QByteArray pupilCsv(const ClassData &data);
QByteArray summaryCsv(const ClassData &data);
// Pieces of the same, for writing pupil by pupil.
QByteArray pupilCsvHeader();
// The rows of one page's boxes (the `page` column).
QByteArray pupilCsvLines(const PupilRow &row, int boxCount, int page);
QByteArray summaryCsvHeader();
QByteArray summaryCsvLines(const QList<BoxSummary> &summaries, int page);
