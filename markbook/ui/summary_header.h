#pragma once
// The table's column header: the caption on top and, below it, the column's
// summary (the model's SummaryRole header data: marks, mean attempts, the
// most frequent wrong answers), so that the summary stays in place while
// the pupils scroll. A click sorts, as on any header.
#include <QHeaderView>

class SummaryHeader : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int kSummaryLines = 4;

    explicit SummaryHeader(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
