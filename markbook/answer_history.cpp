/*
 * Groups one box's answer records for the answer list. boxHistory passes each reset round, in
 * stored order, and then the live records to appendRuns. appendRuns cuts a part's records into
 * runs by their modification times and gives each run a title. The groups hold pointers into the
 * BoxResult's own vectors, so the box must outlive the returned list.
 */
#include "markbook/answer_history.h"

#include <QDateTime>

#include <algorithm>

QString historyTimeText(qint64 ms)
{
    // A negative time means unknown (the field defaults to -1), so no date is made from it.
    if (ms < 0)
        return QString();
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

namespace {

// Splits the records of one part (a round or the live records) into runs.
void appendRuns(QList<HistoryGroup> &out, const QString &part, const EarlierRound *round,
                const std::vector<AnswerEntry> &answers)
{
    // previous keeps the last known time, and records without a time never change it. first marks
    // where this part's groups begin, so the title pass touches only them.
    qint64 previous = -1;
    qsizetype first = out.size();
    for (const AnswerEntry &a : answers) {
        // A run starts at the part's first record, or when both times are known and the record is
        // more than kRunGapMs after the one before or earlier than it. For example, 10:00:00 then
        // 10:00:40 is 40000 ms, more than 30000, so a new run starts.
        const bool newRun = out.size() == first ||
                            (a.modifiedMs >= 0 && previous >= 0 &&
                             (a.modifiedMs - previous > kRunGapMs || a.modifiedMs < previous));
        if (newRun) {
            HistoryGroup g;
            g.earlier = round != nullptr;
            g.round = round;
            out.append(g);
        }
        out.last().answers.append(&a);
        if (a.modifiedMs >= 0)
            previous = a.modifiedMs;
    }
    for (qsizetype i = first; i < out.size(); ++i) {
        HistoryGroup &g = out[i];
        qint64 time = -1;
        for (const AnswerEntry *a : g.answers)
            time = std::max(time, a->modifiedMs);
        g.title = time >= 0 ? QStringLiteral("%1 — %2 の実行（%3 件）")
                                      .arg(part, historyTimeText(time))
                                      .arg(g.answers.size())
                            : QStringLiteral("%1（%2 件）").arg(part).arg(g.answers.size());
    }
}

} // namespace

QList<HistoryGroup> boxHistory(const BoxResult &box)
{
    QList<HistoryGroup> out;
    for (const EarlierRound &round : box.earlier)
        appendRuns(out,
                   round.resetMs >= 0 ? QStringLiteral("初期化前（%1 に初期化）")
                                                .arg(historyTimeText(round.resetMs))
                                      : QStringLiteral("初期化前"),
                   &round, round.answers);
    appendRuns(out, QStringLiteral("今の記録"), nullptr, box.answers);
    return out;
}
