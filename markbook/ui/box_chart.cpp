/*
 * Draws a legend row and then one horizontal stacked bar per box, split into the pupils with the
 * mark, those who answered without it, and those who did not answer. drawBoxChart does all the
 * drawing on any painter. BoxChartWidget keeps the last statistics it was given and calls
 * drawBoxChart from paintEvent, inside a margin of one text line. Each part's width is its count
 * from chartBar as a share of the class size.
 */
#include "markbook/ui/box_chart.h"

#include <QPainter>

namespace {

const QColor kCorrectColour(0xE0, 0x40, 0x40);   // the mark's red
const QColor kAttemptedColour(0xF0, 0xC0, 0x60); // answered, no mark yet
const QColor kNotColour(0xD8, 0xD8, 0xD8);       // not answered

struct Part
{
    int count;
    QColor colour;
    QString label;
};

} // namespace

void drawBoxChart(QPainter &p, const QRectF &area, const QList<BoxStatistics> &stats)
{
    p.save();
    // The metrics are tied to the painter's device, so sizes stay right on a printer as well as on
    // screen.
    const QFontMetricsF fm(p.font(), p.device());
    const double line = fm.height();
    const double gap = line * 0.5;
    // legend
    double x = area.left();
    // The legend is drawn even when there are no statistics; the counts of its parts are not used.
    const std::array<Part, 3> legend{Part{0, kCorrectColour, QStringLiteral("○ がある")},
                                     Part{0, kAttemptedColour, QStringLiteral("答えたが ○ がない")},
                                     Part{0, kNotColour, QStringLiteral("答えていない")}};
    for (const Part &l : legend) {
        p.fillRect(QRectF(x, area.top() + line * 0.2, line * 0.8, line * 0.8), l.colour);
        x += line;
        p.setPen(Qt::black);
        p.drawText(QRectF(x, area.top(), fm.horizontalAdvance(l.label) + 2, line),
                   Qt::AlignLeft | Qt::AlignVCenter, l.label);
        x += fm.horizontalAdvance(l.label) + line;
    }
    if (stats.isEmpty()) {
        p.restore();
        return;
    }
    double labelWidth = 0;
    for (const BoxStatistics &s : stats)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(s.caption));
    labelWidth += gap;
    const double top = area.top() + line * 1.6;
    // The bar height is capped at 2.2 lines; otherwise the remaining height is shared evenly. For
    // example, with a line of 20 and 300 px left for 5 boxes, 300 / 5 − 10 = 50, so the cap of 44
    // applies.
    const double barHeight = std::min(line * 2.2, (area.bottom() - top) / stats.size() - gap);
    const double barWidth = area.width() - labelWidth;
    double y = top;
    for (const BoxStatistics &s : stats) {
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), y, labelWidth - gap, barHeight),
                   Qt::AlignRight | Qt::AlignVCenter, s.caption);
        const ChartBar bar = chartBar(s);
        const std::array<Part, 3> parts{Part{bar.correct, kCorrectColour, QString()},
                                        Part{bar.attempted, kAttemptedColour, QString()},
                                        Part{bar.notAttempted, kNotColour, QString()}};
        double bx = area.left() + labelWidth;
        for (const Part &part : parts) {
            // With a class size of zero or less, no part is filled and only the outline is drawn;
            // parts with no pupils are skipped.
            if (s.classSize <= 0 || part.count <= 0)
                continue;
            // For example, a bar width of 400 with 6 of 30 pupils gives a part 80 px wide.
            const double w = barWidth * part.count / s.classSize;
            const QRectF r(bx, y, w, barHeight);
            p.fillRect(r, part.colour);
            const QString n = QString::number(part.count);
            // The count is drawn only where it fits with more than 4 px to spare.
            if (fm.horizontalAdvance(n) + 4 < w) {
                p.setPen(part.colour == kCorrectColour ? Qt::white : Qt::black);
                p.drawText(r, Qt::AlignCenter, n);
            }
            bx += w;
        }
        p.setPen(QColor(0x60, 0x60, 0x60));
        // The outline spans the full bar width whatever the parts add up to.
        p.drawRect(QRectF(area.left() + labelWidth, y, barWidth, barHeight));
        y += barHeight + gap;
    }
    p.restore();
}

BoxChartWidget::BoxChartWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("boxChart"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void BoxChartWidget::setStatistics(const QList<BoxStatistics> &stats)
{
    m_stats = stats;
    update();
}

QSize BoxChartWidget::sizeHint() const
{
    const int line = fontMetrics().height();
    // The width is fixed at 560; the height is three lines for the legend and margins plus three
    // lines per box.
    return QSize(560, line * 3 + int(m_stats.size()) * line * 3);
}

void BoxChartWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int margin = fontMetrics().height();
    drawBoxChart(p, QRectF(rect()).adjusted(margin, margin, -margin, -margin), m_stats);
}
