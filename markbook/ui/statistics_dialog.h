#pragma once
// Statistics per box for the next lesson: the boxes ordered by how many
// pupils still lack the mark, each with the share right at the first attempt
// and the attempts pupils needed; the wrong answers of the chosen box, and
// the pupils who gave the chosen wrong answer; and the chart.
#include "markbook/box_statistics.h"

#include <QDialog>

class BoxChartWidget;
class QListWidget;
class QTableWidget;
class QTabWidget;

class StatisticsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit StatisticsDialog(const QList<BoxStatistics> &stats, QWidget *parent = nullptr);

    QTableWidget *overview() const { return overview_; }
    QListWidget *wrongAnswers() const { return wrong_; }
    QListWidget *pupils() const { return pupils_; }
    BoxChartWidget *chart() const { return chart_; }
    QTabWidget *tabs() const { return tabs_; }

private:
    void showBox(int row);
    void showPupils(int row);

    QList<BoxStatistics> stats_;
    QList<int> order_; // boxes in the overview's order
    QTabWidget *tabs_ = nullptr;
    QTableWidget *overview_ = nullptr;
    QListWidget *wrong_ = nullptr;
    QListWidget *pupils_ = nullptr;
    BoxChartWidget *chart_ = nullptr;
};
