#pragma once
// The answers of one pupil's box in the order they were written, as groups
// for the answer list: first the rounds a reset set aside ("初期化前"), oldest
// first, then the live records.
#include "markbook/class_data.h"

#include <QList>

struct HistoryGroup
{
    QString title;        // "初期化前（2026/12/13 10:15:00 に初期化）", "今の記録"
    bool earlier = false; // set aside by a reset
    QList<const AnswerEntry *> answers;
};

QList<HistoryGroup> boxHistory(const BoxResult &box);

// A time as the answer list shows it ("2026/12/13 09:41:05"); "" when unknown.
QString historyTimeText(qint64 ms);
