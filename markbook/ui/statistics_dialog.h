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

    QTableWidget *overview() const { return m_overview; }
    QListWidget *wrongAnswers() const { return m_wrong; }
    QListWidget *pupils() const { return m_pupils; }
    BoxChartWidget *chart() const { return m_chart; }
    QTabWidget *tabs() const { return m_tabs; }

private:
    void showBox(int row);
    void showPupils(int row);

    QList<BoxStatistics> m_stats;
    QList<int> m_order; // boxes in the overview's order
    QTabWidget *m_tabs = nullptr;
    QTableWidget *m_overview = nullptr;
    QListWidget *m_wrong = nullptr;
    QListWidget *m_pupils = nullptr;
    BoxChartWidget *m_chart = nullptr;
};
