/*
 * Makes the table's horizontal header tall enough for a summary block below each caption. Each
 * section is drawn by the base header first, which gives the caption, frame and sort mark. The
 * model's SummaryRole text is then painted in a pale yellow box below it. Clicks stay enabled so
 * that sorting by column works.
 */
#include "markbook/ui/summary_header.h"

#include "markbook/ui/class_table_model.h"

#include <QPainter>

SummaryHeader::SummaryHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

QSize SummaryHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    const int line = fontMetrics().height();
    // One line for the caption and kSummaryLines lines of summary, plus 10 pixels. For example, a
    // 15-pixel line with 3 summary lines gives 70.
    s.setHeight(line * (kSummaryLines + 1) + 10);
    return s;
}

void SummaryHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex); // caption, frame, sort mark
    // The base painting may change the painter's state, so saving and restoring it keeps the
    // summary drawing unaffected.
    painter->restore();
    if (!model())
        return;
    const QString summary =
            model()->headerData(logicalIndex, Qt::Horizontal, ClassTableModel::SummaryRole)
                    .toString();
    if (summary.isEmpty())
        return;
    const int line = fontMetrics().height();
    // The area starts one line and 6 pixels down, below the caption.
    const QRect area = rect.adjusted(4, line + 6, -4, -2);
    painter->save();
    painter->fillRect(area.adjusted(-3, -2, 3, 1), QColor(0xFF, 0xFF, 0xE0));
    painter->setPen(palette().color(QPalette::WindowText));
    // Clipping keeps long text inside its own section rather than spilling into the next one.
    painter->setClipRect(area);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, summary);
    painter->restore();
}
