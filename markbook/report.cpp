/*
 * Totals per-box results across pupils and writes the two CSV forms. SummaryBuilder keeps one
 * running Box per box index, fed row by row through add; result turns those totals into BoxSummary
 * values, and summarize runs that loop over a whole ClassData. Each CSV function builds its text
 * as a QString and converts it to UTF-8 once.
 */
#include "markbook/report.h"

#include <QHash>
#include <algorithm>

namespace {

QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// A negative boxCount gives no boxes, so add and result then do nothing.
SummaryBuilder::SummaryBuilder(int boxCount) : m_boxes(size_t(std::max(boxCount, 0))) { }

void SummaryBuilder::add(const PupilRow &row)
{
    // Boxes beyond either the builder's count or the row's are skipped, so rows of differing
    // length never index out of range.
    for (size_t b = 0; b < m_boxes.size() && b < row.boxes.size(); ++b) {
        Box &s = m_boxes[b];
        const BoxResult &box = row.boxes[b];
        // Only pupils with at least one attempt count toward pupils and the attempts mean, so a
        // pupil who never tried does not lower it.
        if (box.attempts > 0) {
            ++s.pupils;
            s.attempts += box.attempts;
            if (box.correctOnce)
                ++s.correctOnce;
        }
        for (const AnswerEntry &a : box.answers) {
            if (!a.wrongAnswer())
                continue;
            // Keyed by linear text, so the same wrong answer from several pupils adds up in one
            // entry, whose sameValue flag sticks once any of those records had it.
            WrongAnswerCount &w = s.wrong[a.linear];
            w.answer = a.linear;
            ++w.count;
            w.sameValue = w.sameValue || a.sameValue;
            if (a.sameValue)
                ++s.sameValue;
        }
        const int empty = box.emptyCount();
        s.emptyRecords += empty;
        // Empty records are left out: 3 attempts with 1 empty add 2 answered and one answering
        // pupil, and a pupil whose attempts were all empty adds neither.
        if (box.attempts - empty > 0) {
            ++s.answeringPupils;
            s.answered += box.attempts - empty;
        }
    }
}

QList<BoxSummary> SummaryBuilder::result(int wrongShown) const
{
    QList<BoxSummary> out;
    for (size_t b = 0; b < m_boxes.size(); ++b) {
        const Box &box = m_boxes[b];
        BoxSummary s;
        s.box = int(b);
        s.pupils = box.pupils;
        s.correctOnce = box.correctOnce;
        // Both means report 0.0 instead of dividing by zero; 4 pupils with 10 attempts give 2.5.
        s.meanAttempts = s.pupils > 0 ? double(box.attempts) / s.pupils : 0.0;
        s.meanAnswered = box.answeringPupils > 0 ? double(box.answered) / box.answeringPupils : 0.0;
        s.emptyRecords = box.emptyRecords;
        s.sameValue = box.sameValue;
        for (const WrongAnswerCount &w : std::as_const(box.wrong))
            s.commonWrong.append(w);
        // Higher counts come first and ties go by text, so the order does not depend on QHash's
        // iteration order.
        std::sort(s.commonWrong.begin(), s.commonWrong.end(),
                  [](const WrongAnswerCount &x, const WrongAnswerCount &y) {
                      return x.count != y.count ? x.count > y.count : x.answer < y.answer;
                  });
        // The cut comes after sorting, so the entries kept are the most frequent.
        if (s.commonWrong.size() > wrongShown)
            s.commonWrong.resize(wrongShown);
        out.append(s);
    }
    return out;
}

QList<BoxSummary> summarize(const ClassData &data, int wrongShown)
{
    SummaryBuilder builder(data.boxCount);
    for (const PupilRow &row : data.pupils)
        builder.add(row);
    return builder.result(wrongShown);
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

QString commonWrongValueText(const QList<WrongAnswerCount> &w)
{
    QStringList parts;
    for (const WrongAnswerCount &c : w)
        parts.append(c.sameValue ? QStringLiteral("%1 (%2, 同じ値)").arg(c.answer).arg(c.count)
                                 : QStringLiteral("%1 (%2)").arg(c.answer).arg(c.count));
    return parts.join(QStringLiteral("; "));
}

QString sameValueText(const BoxSummary &s)
{
    return QStringLiteral("同じ値・別の形 %1").arg(s.sameValue);
}

QString csvField(const QString &text)
{
    // Text with none of the four characters goes out unchanged; otherwise quotes are doubled and
    // the whole is quoted, so a"b becomes "a""b".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray pupilCsvHeader()
{
    return QByteArrayLiteral("pupil,page,box,attempts,correct_once,last_correct,last_answer\n");
}

QByteArray pupilCsvLines(const PupilRow &row, int boxCount, int page)
{
    QString out;
    const QString pupil = csvField(row.pupil);
    // One line per box, up to the smaller of boxCount and the row's box count, each repeating the
    // quoted pupil name.
    for (int b = 0; b < boxCount && b < int(row.boxes.size()); ++b) {
        const BoxResult &box = row.boxes[size_t(b)];
        out += pupil + QLatin1Char(',') + QString::number(page) + QLatin1Char(',') +
               QString::number(b) + QLatin1Char(',') + QString::number(box.attempts) +
               QLatin1Char(',') + flag(box.correctOnce) + QLatin1Char(',') +
               flag(box.lastCorrect()) + QLatin1Char(',') + csvField(box.lastLinear()) +
               QLatin1Char('\n');
    }
    return out.toUtf8();
}

QByteArray pupilCsv(const ClassData &data)
{
    QByteArray out = pupilCsvHeader();
    for (const PupilRow &row : data.pupils)
        out += pupilCsvLines(row, data.boxCount, data.page);
    return out;
}

QByteArray summaryCsvHeader()
{
    return QByteArrayLiteral("page,box,pupils,correct_once,mean_attempts,common_wrong,"
                             "mean_attempts_with_answer,empty_records,same_value\n");
}

QByteArray summaryCsvLines(const QList<BoxSummary> &summaries, int page)
{
    QString out;
    for (const BoxSummary &s : summaries) {
        out += QString::number(page) + QLatin1Char(',') + QString::number(s.box) +
               QLatin1Char(',') + QString::number(s.pupils) + QLatin1Char(',') +
               QString::number(s.correctOnce) + QLatin1Char(',') + meanText(s.meanAttempts) +
               QLatin1Char(',') + csvField(commonWrongText(s.commonWrong)) + QLatin1Char(',') +
               meanText(s.meanAnswered) + QLatin1Char(',') + QString::number(s.emptyRecords) +
               QLatin1Char(',') + QString::number(s.sameValue) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

QByteArray summaryCsv(const ClassData &data)
{
    // summarize uses its default of kCommonWrongShown, so common_wrong holds at most that many
    // answers joined by "; ".
    return summaryCsvHeader() + summaryCsvLines(summarize(data), data.page);
}
