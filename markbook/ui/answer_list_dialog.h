#pragma once
// All answers of one pupil's box in order (or the tutorial practice's
// answers), each drawn, with ○ or × and the record's date.
#include "markbook/class_data.h"

#include <QDialog>

class AnswerPictures;

// The date of a record as the list shows it ("2026/12/13 09:41"); "" when unknown.
QString recordDateText(qint64 modifiedMs);

class AnswerListDialog : public QDialog
{
    Q_OBJECT
public:
    // One box of a pupil: the answer cells are read again from the records.
    AnswerListDialog(const PupilRow &row, int box, AnswerPictures &pictures,
                     QWidget *parent = nullptr);
    // The pupil's practice answers.
    AnswerListDialog(const PupilRow &row, AnswerPictures &pictures, QWidget *parent = nullptr);

    struct Line
    {
        QString label; // "1", "第 3 問"
        QList<AnswerCell> cells;
        QString linear;
        bool readable = false;
        bool correct = false;
        qint64 modifiedMs = -1;
        bool sameValue = false; // wrong, but equal in value to an accepted answer
    };
    const QList<Line> &lines() const { return lines_; }

private:
    void build(const QString &title, AnswerPictures &pictures);
    QList<Line> lines_;
};
