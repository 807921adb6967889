/*
 * Builds an answer's spoken reading by splitting the cells into alternating runs outside and
 * inside fractions. A plain run is read symbol by symbol. A fraction run is read as its
 * denominator cells, the fraction word, then its numerator cells. The runs are joined with spaces.
 */
#include "answer/reading.h"

namespace {

QString symbolReading(const QString &symbol)
{
    if (symbol == QStringLiteral("√"))
        return QStringLiteral("ルート");
    if (symbol == QStringLiteral("|"))
        return QStringLiteral(",");
    return symbol;
}

// Plain symbols with their exponents: "x", "2" raised -> "xの2乗".
QString runReading(const QList<StoredCell> &cells, qsizetype from, qsizetype to)
{
    QString out;
    bool raised = false;
    for (qsizetype i = from; i < to; ++i) {
        const StoredCell &c = cells[i];
        // For x, a raised 2 and +, the joining word goes between x and 2 and the closing word
        // between 2 and +.
        if (c.exponent && !raised)
            out += QStringLiteral("の");
        if (!c.exponent && raised)
            out += QStringLiteral("乗");
        raised = c.exponent;
        out += symbolReading(c.symbol);
    }
    if (raised)
        out += QStringLiteral("乗");
    return out;
}

} // namespace

QString answerReading(const QList<StoredCell> &cells)
{
    QStringList parts;
    qsizetype i = 0;
    while (i < cells.size()) {
        qsizetype end = i;
        const bool fraction = inFraction(cells[i].level);
        while (end < cells.size() && inFraction(cells[end].level) == fraction)
            ++end;
        if (!fraction) {
            parts << runReading(cells, i, end);
        } else {
            QList<StoredCell> den, num;
            for (qsizetype k = i; k < end; ++k)
                (cells[k].level == CellLevel::Denominator ? den : num) << cells[k];
            parts << runReading(den, 0, den.size()) + QStringLiteral(" 分の ") +
                             runReading(num, 0, num.size());
        }
        i = end;
    }
    return parts.join(QLatin1Char(' '));
}
