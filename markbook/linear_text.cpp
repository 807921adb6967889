#include "markbook/linear_text.h"

#include "grading/cell_runs.h"

namespace {

const QString kRootSign = QStringLiteral("√");

QString wrapped(const QString &part)
{
    return isSingleTerm(part) ? part : QLatin1Char('(') + part + QLatin1Char(')');
}

QString symbolText(const AnswerCell &c)
{
    return c.symbol == QLatin1String("|") ? QStringLiteral(",") : c.symbol;
}

// One level of an answer. On the normal line (fractions == true) a run of
// denominator cells and the numerator cells after it form a fraction; inside
// a fraction's part the levels are all the same and play no role. Inside
// an exponent the exponent flags play no role.
QString linearLevel(std::span<const AnswerCell> cells, bool fractions, bool inExponent)
{
    QString out;
    size_t i = 0;
    const size_t n = cells.size();
    while (i < n) {
        const AnswerCell &c = cells[i];
        if (fractions && inFraction(c.level)) {
            auto [j, k] = fractionRuns(cells, i);
            if (k == i) // cannot happen for a level other than the two; keep going
                k = i + 1;
            const QString denominator = linearLevel(cells.subspan(i, j - i), false, inExponent);
            const QString numerator = linearLevel(cells.subspan(j, k - j), false, inExponent);
            out += wrapped(numerator) + QLatin1Char('/') + wrapped(denominator);
            i = k;
        } else if (c.symbol == kRootSign) {
            const size_t j = rootRunEnd(cells, i);
            out += kRootSign +
                   wrapped(linearLevel(cells.subspan(i + 1, j - i - 1), fractions, inExponent));
            i = j;
        } else if (!inExponent && c.exponent) {
            size_t j = i;
            while (j < n && cells[j].exponent && (!fractions || !inFraction(cells[j].level)))
                ++j;
            out += QLatin1Char('^') +
                   wrapped(linearLevel(cells.subspan(i, j - i), fractions, true));
            i = j;
        } else {
            out += symbolText(c);
            ++i;
        }
    }
    return out;
}

} // namespace

bool isSingleTerm(const QString &text)
{
    if (text.size() == 1 && text.at(0).isLetter())
        return true;
    if (text.isEmpty())
        return false;
    int points = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('.')) {
            if (++points > 1 || i == 0 || i == text.size() - 1)
                return false;
        } else if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

QString linearText(std::span<const AnswerCell> cells)
{
    return linearLevel(cells, true, false);
}
