#include "markbook/report.h"

#include <QHash>
#include <algorithm>

namespace {

QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QList<BoxSummary> summarize(const ClassData &data, int wrongShown)
{
    QList<BoxSummary> out;
    for (int b = 0; b < data.boxCount; ++b) {
        BoxSummary s;
        s.box = b;
        qint64 attempts = 0;
        qint64 answered = 0;
        int answeringPupils = 0;
        QHash<QString, int> wrong;
        for (const PupilRow &row : data.pupils) {
            const BoxResult &box = row.boxes[size_t(b)];
            if (box.attempts > 0) {
                ++s.pupils;
                attempts += box.attempts;
                if (box.correctOnce)
                    ++s.correctOnce;
            }
            for (const AnswerEntry &a : box.answers)
                if (a.wrongAnswer())
                    ++wrong[a.linear];
            const int empty = box.emptyCount();
            s.emptyRecords += empty;
            if (box.attempts - empty > 0) {
                ++answeringPupils;
                answered += box.attempts - empty;
            }
        }
        s.meanAttempts = s.pupils > 0 ? double(attempts) / s.pupils : 0.0;
        s.meanAnswered = answeringPupils > 0 ? double(answered) / answeringPupils : 0.0;
        for (auto it = wrong.cbegin(); it != wrong.cend(); ++it)
            s.commonWrong.append({it.key(), it.value()});
        std::sort(s.commonWrong.begin(), s.commonWrong.end(),
                  [](const WrongAnswerCount &x, const WrongAnswerCount &y) {
                      return x.count != y.count ? x.count > y.count : x.answer < y.answer;
                  });
        if (s.commonWrong.size() > wrongShown)
            s.commonWrong.resize(wrongShown);
        out.append(s);
    }
    return out;
}

QString meanText(double mean)
{
    return QString::number(mean, 'f', 1);
}

QString commonWrongText(const QList<WrongAnswerCount> &w)
{
    QStringList parts;
    for (const WrongAnswerCount &c : w)
        parts.append(QStringLiteral("%1 (%2)").arg(c.answer).arg(c.count));
    return parts.join(QStringLiteral("; "));
}

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray pupilCsv(const ClassData &data)
{
    QString out = QStringLiteral("pupil,page,box,attempts,correct_once,last_correct,last_answer\n");
    for (const PupilRow &row : data.pupils) {
        for (int b = 0; b < data.boxCount; ++b) {
            const BoxResult &box = row.boxes[size_t(b)];
            out += csvField(row.pupil) + QLatin1Char(',') + QString::number(kMarkbookPage) +
                   QLatin1Char(',') + QString::number(b) + QLatin1Char(',') +
                   QString::number(box.attempts) + QLatin1Char(',') + flag(box.correctOnce) +
                   QLatin1Char(',') + flag(box.lastCorrect()) + QLatin1Char(',') +
                   csvField(box.lastLinear()) + QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}

QByteArray summaryCsv(const ClassData &data)
{
    QString out = QStringLiteral("page,box,pupils,correct_once,mean_attempts,common_wrong,"
                                 "mean_attempts_with_answer,empty_records\n");
    for (const BoxSummary &s : summarize(data)) {
        out += QString::number(kMarkbookPage) + QLatin1Char(',') + QString::number(s.box) +
               QLatin1Char(',') + QString::number(s.pupils) + QLatin1Char(',') +
               QString::number(s.correctOnce) + QLatin1Char(',') + meanText(s.meanAttempts) +
               QLatin1Char(',') + csvField(commonWrongText(s.commonWrong)) + QLatin1Char(',') +
               meanText(s.meanAnswered) + QLatin1Char(',') + QString::number(s.emptyRecords) +
               QLatin1Char('\n');
    }
    return out.toUtf8();
}
