/*
 * Shows per-box statistics in two tabs. The first is an overview table in the order given by
 * boxesByLackingMark, with a list of the chosen box's wrong answers and a list of the pupils who
 * wrote the chosen wrong answer. The second is a chart of the same statistics. Each overview row r
 * stands for box m_order[r] in m_stats. Choosing a row fills the wrong-answer list through
 * showBox. Choosing a wrong answer fills the pupil list through showPupils, which finds the box
 * from the overview's current row.
 */
#include "markbook/ui/statistics_dialog.h"

#include "markbook/ui/box_chart.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Numbers are right-aligned so that their digits line up down a column.
QTableWidgetItem *numberItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The label is the content's buddy, so a mnemonic in the title would move focus to the list or
// table.
QWidget *titled(const QString &title, QWidget *content)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(title);
    label->setBuddy(content);
    layout->addWidget(label);
    layout->addWidget(content);
    return box;
}

} // namespace

StatisticsDialog::StatisticsDialog(const QList<BoxStatistics> &stats, QWidget *parent)
    : QDialog(parent), m_stats(stats), m_order(boxesByLackingMark(stats))
{
    setWindowTitle(QStringLiteral("問ごとの統計"));
    const QStringList heads{
            QStringLiteral("問"),     QStringLiteral("○がない生徒"), QStringLiteral("○がある"),
            QStringLiteral("答えた"), QStringLiteral("1回目で正解"), QStringLiteral("1回"),
            QStringLiteral("2回"),    QStringLiteral("3回"),         QStringLiteral("4回以上")};
    m_overview = new QTableWidget(int(m_order.size()), int(heads.size()));
    m_overview->setObjectName(QStringLiteral("boxOverview"));
    m_overview->setHorizontalHeaderLabels(heads);
    m_overview->verticalHeader()->hide();
    m_overview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_overview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_overview->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int r = 0; r < m_order.size(); ++r) {
        const BoxStatistics &s = m_stats[m_order[r]];
        m_overview->setItem(r, 0, new QTableWidgetItem(s.caption));
        m_overview->setItem(r, 1, numberItem(QStringLiteral("%1人").arg(s.lackingMark())));
        m_overview->setItem(r, 2, numberItem(QStringLiteral("%1人").arg(s.withMark)));
        m_overview->setItem(r, 3, numberItem(QStringLiteral("%1人").arg(s.answered)));
        // Share of the pupils who answered that were right at the first attempt, followed by the
        // count, as "share（n人）".
        m_overview->setItem(r, 4,
                            numberItem(QStringLiteral("%1（%2人）")
                                               .arg(percentText(s.firstRight, s.answered))
                                               .arg(s.firstRight)));
        // Attempt bands fill the columns after the fifth. Band b goes into column 5 + b.
        for (int band = 0; band < kAttemptBands; ++band)
            m_overview->setItem(
                    r, 5 + band,
                    numberItem(QStringLiteral("%1人").arg(s.attemptBands[size_t(band)])));
    }
    m_overview->resizeColumnsToContents();

    m_wrong = new QListWidget;
    m_wrong->setObjectName(QStringLiteral("wrongAnswers"));
    m_pupils = new QListWidget;
    m_pupils->setObjectName(QStringLiteral("pupilsOfAnswer"));
    connect(m_overview, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { showBox(row); });
    // Clearing m_wrong in showBox moves its current row to -1. That reaches showPupils, which then
    // only clears the pupil list.
    connect(m_wrong, &QListWidget::currentRowChanged, this, &StatisticsDialog::showPupils);

    auto *lists = new QSplitter(Qt::Horizontal);
    lists->addWidget(titled(QStringLiteral("誤答（クリックすると、答えた生徒）"), m_wrong));
    lists->addWidget(titled(QStringLiteral("その誤答を書いた生徒"), m_pupils));
    auto *table = new QWidget;
    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->addWidget(titled(QStringLiteral("○がない生徒の多い問から"), m_overview), 3);
    tableLayout->addWidget(lists, 2);

    m_chart = new BoxChartWidget;
    m_chart->setStatistics(m_stats);

    m_tabs = new QTabWidget;
    m_tabs->addTab(table, QStringLiteral("一覧"));
    m_tabs->addTab(m_chart, QStringLiteral("グラフ"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    resize(860, 620);
    // This is connected after the signals, so selecting the first row fills the wrong-answer list
    // when the dialog opens. With no boxes, both lists stay empty.
    if (!m_order.isEmpty())
        m_overview->setCurrentCell(0, 0);
}

void StatisticsDialog::showBox(int row)
{
    // Both lists are cleared, so an earlier box's pupils never stay on screen. The pupil list
    // refills only when a wrong answer is chosen.
    m_wrong->clear();
    m_pupils->clear();
    if (row < 0 || row >= m_order.size())
        return;
    for (const WrongAnswerPupils &w : m_stats[m_order[row]].wrong)
        m_wrong->addItem(QStringLiteral("%1 (%2)").arg(w.answer).arg(w.count));
}

void StatisticsDialog::showPupils(int row)
{
    m_pupils->clear();
    // The box comes from the overview's current row. The list row only picks a wrong answer within
    // that box.
    const int boxRow = m_overview->currentRow();
    if (boxRow < 0 || boxRow >= m_order.size())
        return;
    const QList<WrongAnswerPupils> &wrong = m_stats[m_order[boxRow]].wrong;
    if (row < 0 || row >= wrong.size())
        return;
    for (const QString &p : wrong[row].pupils)
        m_pupils->addItem(QStringLiteral("%1 さん").arg(p));
}
