/*
 * Turns the class data into per-box figures for the statistics view. boxStatistics builds one
 * BoxStatistics per box by visiting every pupil row. boxesByLackingMark orders those results, and
 * percentText and chartBar turn their counts into displayed values.
 */
#include "markbook/box_statistics.h"

#include <QHash>
#include <algorithm>

namespace {

// The pupil's very first attempt at the box: the first record of the
// earliest round, else live record 1; null when that record is missing.
const AnswerEntry *firstAttempt(const BoxResult &box)
{
    // earlier is stored oldest first, so the first round with records holds the very first
    // attempt. Live record 1 counts only when its number is 1; a missing record 1 leaves the front
    // as a later attempt.
    for (const EarlierRound &r : box.earlier)
        if (!r.answers.empty())
            return &r.answers.front();
    if (!box.answers.empty() && box.answers.front().number == 1)
        return &box.answers.front();
    return nullptr;
}

} // namespace

QList<BoxStatistics> boxStatistics(const ClassData &data)
{
    QList<BoxStatistics> out;
    for (int b = 0; b < data.boxCount; ++b) {
        BoxStatistics s;
        s.box = b;
        s.classSize = int(data.pupils.size());
        QHash<QString, qsizetype> index; // answer -> position in s.wrong
        for (const PupilRow &row : data.pupils) {
            // A row with fewer boxes is skipped for this box but stays in classSize, so it shows
            // as not attempted in the chart.
            if (size_t(b) >= row.boxes.size())
                continue;
            const BoxResult &box = row.boxes[size_t(b)];
            s.withMark += box.correctOnce ? 1 : 0;
            const int all = box.allAttempts();
            if (all > 0) {
                ++s.answered;
                // The band is all minus one, capped at the last band: 1 attempt gives band 0, and
                // 7 attempts give min(7, 4) - 1 = 3.
                ++s.attemptBands[size_t(std::min(all, kAttemptBands) - 1)];
                const AnswerEntry *first = firstAttempt(box);
                s.firstRight += first && first->correct ? 1 : 0;
            }
            for (const AnswerEntry &a : box.answers) {
                if (!a.wrongAnswer())
                    continue;
                // index maps an answer text to its position in s.wrong, so repeats add to one
                // entry. Positions stay valid because entries are only appended until the sort.
                auto it = index.find(a.linear);
                if (it == index.end()) {
                    it = index.insert(a.linear, s.wrong.size());
                    s.wrong.append({a.linear, 0, {}});
                }
                WrongAnswerPupils &w = s.wrong[*it];
                ++w.count;
                // One pupil's records come one after another in this loop, so checking the last
                // name lists each pupil once.
                if (w.pupils.isEmpty() || w.pupils.last() != row.pupil)
                    w.pupils.append(row.pupil);
            }
        }
        std::sort(s.wrong.begin(), s.wrong.end(),
                  [](const WrongAnswerPupils &x, const WrongAnswerPupils &y) {
                      return x.count != y.count ? x.count > y.count : x.answer < y.answer;
                  });
        out.append(s);
    }
    return out;
}

QList<int> boxesByLackingMark(const QList<BoxStatistics> &stats)
{
    QList<int> order;
    for (const BoxStatistics &s : stats)
        order.append(s.box);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return stats[a].lackingMark() > stats[b].lackingMark(); });
    return order;
}

QString percentText(int part, int whole)
{
    // For example, 2 of 3 gives 66.67, which rounds to "67%".
    if (whole <= 0)
        return QStringLiteral("—");
    return QStringLiteral("%1%").arg(qRound(100.0 * part / whole));
}

ChartBar chartBar(const BoxStatistics &s)
{
    ChartBar bar;
    // Clamping keeps all three parts non-negative and summing to classSize, even when withMark
    // exceeds answered. For example, 30 pupils, 12 with the mark and 20 answered give 12, 8 and
    // 10.
    bar.correct = std::clamp(s.withMark, 0, s.classSize);
    bar.attempted = std::clamp(s.answered - bar.correct, 0, s.classSize - bar.correct);
    bar.notAttempted = s.classSize - bar.correct - bar.attempted;
    return bar;
}
