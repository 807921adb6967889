/*
 * Splits the class table's rows into pages by their heights and formats the footer printed on each
 * page.
 */
#include "markbook/print_pages.h"

QList<int> pageStarts(const QList<double> &rowHeights, double bodyHeight)
{
    QList<int> starts{0};
    double used = 0;
    for (int r = 0; r < rowHeights.size(); ++r) {
        // The used > 0 test always places a page's first row, however tall; heights 30, 30, 50 in
        // a body of 100 give starts 0 and 2.
        if (used > 0 && used + rowHeights[r] > bodyHeight) {
            starts.append(r);
            used = 0;
        }
        used += rowHeights[r];
    }
    return starts;
}

QString pageFooterText(int page, int pages, const QString &date)
{
    return QStringLiteral("%1 / %2 ページ　%3").arg(page).arg(pages).arg(date);
}
