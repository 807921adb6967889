#pragma once
// All answers of one pupil's box in order (or the tutorial practice's
// answers), each drawn, with ○ or × and the record's time to the second; the
// rounds a reset set aside ("初期化前") come first, and each run of drillbook
// stands under its own heading.
#include "markbook/class_data.h"

#include <QDialog>

class AnswerPictures;

// The time of a record as the list shows it ("2026/12/13 09:41:05"); "" when unknown.
QString recordDateText(qint64 modifiedMs);

class AnswerListDialog : public QDialog
{
    Q_OBJECT
public:
    // One box of the pupil data.pupils[pupil]: the answer cells are read
    // again from the records.
    AnswerListDialog(const ClassData &data, int pupil, int box, AnswerPictures &pictures,
                     QWidget *parent = nullptr);
    // The pupil's practice answers.
    AnswerListDialog(const PupilRow &row, AnswerPictures &pictures, QWidget *parent = nullptr);

    struct Line
    {
        QString label; // "1", "第 3 問"
        QString group; // the heading the answer stands under ("初期化前（...）", "今の記録")
        bool earlier = false;
        QList<AnswerCell> cells;
        QString linear;
        bool readable = false;
        bool correct = false;
        qint64 modifiedMs = -1;
        bool sameValue = false; // wrong, but equal in value to an accepted answer
    };
    const QList<Line> &lines() const { return m_lines; }

private:
    void build(const QString &title, AnswerPictures &pictures);
    QList<Line> m_lines;
};
