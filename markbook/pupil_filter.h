#pragma once
// Which pupils the table shows: everybody, those with the mark on every box,
// those still lacking a mark somewhere, or, per box, those who have not
// answered it, have not got its mark, or whose last answer is wrong.
#include "markbook/class_data.h"

#include <QList>
#include <QString>

enum class PupilFilterKind {
    All,
    AllMarks,        // the mark on every box
    SomeMarkMissing, // at least one box without the mark
    NotAnswered,     // no answer to `box`
    NoMark,          // `box` without the mark
    LastWrong,       // `box`'s last answer is wrong (whatever the mark)
};

struct PupilFilter
{
    PupilFilterKind kind = PupilFilterKind::All;
    int box = -1; // for the per-box kinds

    friend bool operator==(const PupilFilter &, const PupilFilter &) = default;
};

bool pupilMatches(const PupilRow &row, const PupilFilter &filter);

// "全員", "(2) ② に答えていない生徒", "全部の問に○がある生徒", ...
QString filterText(const PupilFilter &filter);

// Every filter the table offers for a page of `boxCount` boxes, in menu order.
QList<PupilFilter> filterChoices(int boxCount);
