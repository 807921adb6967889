#pragma once
// The class at a glance: per box a bar of the pupils with the mark, those who
// answered without it, and those who have not answered, drawn with QPainter
// on the screen (BoxChartWidget) and on paper (drawBoxChart).
#include "markbook/box_statistics.h"

#include <QWidget>

class QPainter;

// Draws the chart into `area` with the painter's font.
void drawBoxChart(QPainter &painter, const QRectF &area, const QList<BoxStatistics> &stats);

class BoxChartWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BoxChartWidget(QWidget *parent = nullptr);
    void setStatistics(const QList<BoxStatistics> &stats);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<BoxStatistics> m_stats;
};
