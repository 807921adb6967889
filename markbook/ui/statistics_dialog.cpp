#include "markbook/ui/statistics_dialog.h"

#include "markbook/box_captions.h"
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

QTableWidgetItem *numberItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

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
    : QDialog(parent), stats_(stats), order_(boxesByLackingMark(stats))
{
    setWindowTitle(QStringLiteral("問ごとの統計"));
    const QStringList heads{
            QStringLiteral("問"),     QStringLiteral("○がない生徒"), QStringLiteral("○がある"),
            QStringLiteral("答えた"), QStringLiteral("1回目で正解"), QStringLiteral("1回"),
            QStringLiteral("2回"),    QStringLiteral("3回"),         QStringLiteral("4回以上")};
    overview_ = new QTableWidget(int(order_.size()), int(heads.size()));
    overview_->setObjectName(QStringLiteral("boxOverview"));
    overview_->setHorizontalHeaderLabels(heads);
    overview_->verticalHeader()->hide();
    overview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    overview_->setSelectionBehavior(QAbstractItemView::SelectRows);
    overview_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int r = 0; r < order_.size(); ++r) {
        const BoxStatistics &s = stats_[order_[r]];
        overview_->setItem(r, 0, new QTableWidgetItem(boxCaption(kMarkbookPage, s.box)));
        overview_->setItem(r, 1, numberItem(QStringLiteral("%1人").arg(s.lackingMark())));
        overview_->setItem(r, 2, numberItem(QStringLiteral("%1人").arg(s.withMark)));
        overview_->setItem(r, 3, numberItem(QStringLiteral("%1人").arg(s.answered)));
        overview_->setItem(r, 4,
                           numberItem(QStringLiteral("%1（%2人）")
                                              .arg(percentText(s.firstRight, s.answered))
                                              .arg(s.firstRight)));
        for (int band = 0; band < kAttemptBands; ++band)
            overview_->setItem(
                    r, 5 + band,
                    numberItem(QStringLiteral("%1人").arg(s.attemptBands[size_t(band)])));
    }
    overview_->resizeColumnsToContents();

    wrong_ = new QListWidget;
    wrong_->setObjectName(QStringLiteral("wrongAnswers"));
    pupils_ = new QListWidget;
    pupils_->setObjectName(QStringLiteral("pupilsOfAnswer"));
    connect(overview_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { showBox(row); });
    connect(wrong_, &QListWidget::currentRowChanged, this, &StatisticsDialog::showPupils);

    auto *lists = new QSplitter(Qt::Horizontal);
    lists->addWidget(titled(QStringLiteral("誤答（クリックすると、答えた生徒）"), wrong_));
    lists->addWidget(titled(QStringLiteral("その誤答を書いた生徒"), pupils_));
    auto *table = new QWidget;
    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->addWidget(titled(QStringLiteral("○がない生徒の多い問から"), overview_), 3);
    tableLayout->addWidget(lists, 2);

    chart_ = new BoxChartWidget;
    chart_->setStatistics(stats_);

    tabs_ = new QTabWidget;
    tabs_->addTab(table, QStringLiteral("一覧"));
    tabs_->addTab(chart_, QStringLiteral("グラフ"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    resize(860, 620);
    if (!order_.isEmpty())
        overview_->setCurrentCell(0, 0);
}

void StatisticsDialog::showBox(int row)
{
    wrong_->clear();
    pupils_->clear();
    if (row < 0 || row >= order_.size())
        return;
    for (const WrongAnswerPupils &w : stats_[order_[row]].wrong)
        wrong_->addItem(QStringLiteral("%1 (%2)").arg(w.answer).arg(w.count));
}

void StatisticsDialog::showPupils(int row)
{
    pupils_->clear();
    const int boxRow = overview_->currentRow();
    if (boxRow < 0 || boxRow >= order_.size())
        return;
    const QList<WrongAnswerPupils> &wrong = stats_[order_[boxRow]].wrong;
    if (row < 0 || row >= wrong.size())
        return;
    for (const QString &p : wrong[row].pupils)
        pupils_->addItem(QStringLiteral("%1 さん").arg(p));
}
