#include "markbook/answer_history.h"

#include <QDateTime>

QString historyTimeText(qint64 ms)
{
    if (ms < 0)
        return QString();
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QList<HistoryGroup> boxHistory(const BoxResult &box)
{
    QList<HistoryGroup> out;
    for (const EarlierRound &round : box.earlier) {
        HistoryGroup g;
        g.earlier = true;
        g.title = round.resetMs >= 0
                          ? QStringLiteral("初期化前（%1 に初期化）").arg(historyTimeText(round.resetMs))
                          : QStringLiteral("初期化前");
        for (const AnswerEntry &a : round.answers)
            g.answers.append(&a);
        out.append(g);
    }
    if (!box.answers.empty()) {
        HistoryGroup g;
        g.title = QStringLiteral("今の記録");
        for (const AnswerEntry &a : box.answers)
            g.answers.append(&a);
        out.append(g);
    }
    return out;
}
