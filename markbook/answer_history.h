#pragma once
// The answers of one pupil's box in the order they were written, as groups
// for the answer list: first the rounds a reset set aside ("初期化前"), oldest
// first, then the live records; within each, one group per run of drillbook.
//
// A run is told by the records' times: leaving drillbook copies the run's
// records into the pupil's folder in one batch, so they carry times a few
// seconds apart, while the next run's copy comes at least a run later. Records
// in number order whose times lie within kRunGapMs of the one before form one
// run; a record without a time stays with the one before.
#include "markbook/class_data.h"

#include <QList>

inline constexpr qint64 kRunGapMs = 30 * 1000;

struct HistoryGroup
{
    // "初期化前（2026/12/13 10:15:00 に初期化）— 2026/12/12 09:41:05 の実行（3 件）",
    // "今の記録 — 2026/12/13 11:02:40 の実行（2 件）"
    QString title;
    bool earlier = false;                // set aside by a reset
    const EarlierRound *round = nullptr; // the round it was set aside in
    QList<const AnswerEntry *> answers;
};

QList<HistoryGroup> boxHistory(const BoxResult &box);

// A time as the answer list shows it ("2026/12/13 09:41:05"); "" when unknown.
QString historyTimeText(qint64 ms);
