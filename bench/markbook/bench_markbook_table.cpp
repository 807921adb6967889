// Speed of the class table with 1,000 pupils, as a teacher waits for it:
// one step of scrolling (a page down), a sort by a click on a column and a
// change of the pupil filter, each with the table painted again. Side by
// side, the floor: a plain QTableView over a QStandardItemModel of the same
// texts (no pictures, no frozen column, no summary header) doing the same
// steps, so the figures read as ratios on any machine.
//   bench_markbook_table [--benchmark_filter=...]
#include "grading/line_formats.h"
#include "markbook/pupil_filter.h"
#include "markbook/ui/class_sort_proxy.h"
#include "markbook/ui/class_table_model.h"
#include "markbook/ui/class_table_view.h"
#include "markbook/ui/markbook_window.h"
#include "../common/offscreen.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kPupils = 1000;
constexpr int kBoxes = 8;

AnswerCell cellOf(const QString &symbol, bool inRoot = false)
{
    AnswerCell c;
    c.symbol = symbol;
    c.level = CellLevel::Normal;
    c.inRoot = inRoot;
    return c;
}

// A class of 1,000 pupils: per box 0 to 6 answers of 40 kinds (the pictures
// of equal answers are drawn once, as in a real class), marks for some.
std::shared_ptr<const ClassData> makeClass()
{
    auto data = std::make_shared<ClassData>();
    data->boxCount = kBoxes;
    for (int p = 0; p < kPupils; ++p) {
        PupilRow row;
        row.pupil = QString::number(p + 1);
        row.folder = QStringLiteral("/srv/share/pc%1/d%2").arg(p % 40).arg(p + 1);
        row.folders = {row.folder};
        for (int b = 0; b < kBoxes; ++b) {
            BoxResult box;
            // 7p is a multiple of 7, so the count depends only on the box: 3b mod 7 gives 0, 3, 6,
            // 2, 5, 1, 4 and 0 answers for boxes 0 to 7, the same for every pupil.
            box.attempts = (p * 7 + b * 3) % 7;
            // A box counts as answered right only when it has answers and (p + b) is a multiple of
            // 3; pupil 2 in box 1 gives 3, so its third and last answer is marked right.
            box.correctOnce = (p + b) % 3 == 0 && box.attempts > 0;
            for (int n = 1; n <= box.attempts; ++n) {
                AnswerEntry a;
                a.number = n;
                a.readable = true;
                a.cells = 3;
                a.correct = n == box.attempts && box.correctOnce;
                // The number cycles through 40 values with (p + n), so many pupils share the same
                // linear text, such as "3√4" for pupil 2's first answer in box 2.
                a.linear = QStringLiteral("%1√%2").arg((p + n) % 40).arg(b + 2);
                box.answers.push_back(a);
            }
            // The last cells mirror the last linear text: the number, then a root sign and b + 2
            // under it.
            if (box.attempts > 0)
                box.lastCells = {cellOf(QString::number((p + box.attempts) % 40)),
                                 cellOf(QStringLiteral("√"), true),
                                 cellOf(QString::number(b + 2), true)};
            row.boxes.push_back(std::move(box));
        }
        data->pupils.push_back(std::move(row));
    }
    return data;
}

struct MarkbookTable
{
    std::unique_ptr<MarkbookWindow> window;
    MarkbookTable()
    {
        window = std::make_unique<MarkbookWindow>(QString(), QStringList{});
        window->resize(1200, 760);
        window->show();
        window->showClass(makeClass());
        // The events are handled once here, so the first layout and paint of the class fall
        // outside the timing.
        QApplication::processEvents();
    }
    void paint()
    {
        // repaint() paints at once rather than queueing, so each step's time includes the painting
        // of both the scrolling part and the frozen column.
        window->table()->viewport()->repaint();
        window->table()->frozenView()->viewport()->repaint();
    }
};

struct FloorTable
{
    QStandardItemModel model;
    QSortFilterProxyModel proxy;
    QTableView view;
    FloorTable()
    {
        const auto data = makeClass();
        // Each row gets the pupil, folder, marks and attempts, one text per box and an empty last
        // item.
        model.setColumnCount(ClassTableModel::kFirstBoxColumn + kBoxes + 1);
        for (const PupilRow &row : data->pupils) {
            QList<QStandardItem *> items;
            items.append(new QStandardItem(row.pupil));
            items.append(new QStandardItem(row.folder));
            items.append(new QStandardItem(QString::number(marksOf(row))));
            auto *attempts = new QStandardItem;
            // The attempts go in as a number in the display role, so a sort on this column
            // compares numbers; the marks item holds text.
            attempts->setData(allAttemptsOf(row), Qt::DisplayRole);
            items.append(attempts);
            for (const BoxResult &b : row.boxes)
                items.append(new QStandardItem(boxCellText(b)));
            items.append(new QStandardItem(QString()));
            model.appendRow(items);
        }
        proxy.setSourceModel(&model);
        view.setModel(&proxy);
        // The rows are given a fixed height of 84.
        view.verticalHeader()->setDefaultSectionSize(84);
        view.setSortingEnabled(true);
        view.resize(1200, 700);
        view.show();
        QApplication::processEvents();
    }
    void paint() { view.viewport()->repaint(); }
};

// The tables live until the end of main (before the application goes).
template<typename Table>
std::unique_ptr<Table> &tableSlot()
{
    // One slot per table type, shared by every benchmark of that type: the scroll position and
    // sort left by one benchmark carry into the next.
    static std::unique_ptr<Table> table;
    return table;
}

template<typename Table>
Table &tableOf()
{
    auto &table = tableSlot<Table>();
    // The table is built on first use; the benchmark bodies call this before their loops, so the
    // build is not timed.
    if (!table)
        table = std::make_unique<Table>();
    return *table;
}

template<typename Table>
void scrollStep(benchmark::State &state, QTableView &view)
{
    QScrollBar *bar = view.verticalScrollBar();
    for (auto _ : state) {
        // One page down; past the bottom it goes back to the top, so every step moves the view.
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        tableOf<Table>().paint();
    }
}

void BM_Scroll_Markbook(benchmark::State &state)
{
    MarkbookTable &t = tableOf<MarkbookTable>();
    scrollStep<MarkbookTable>(state, *t.window->table());
}
void BM_Scroll_Floor(benchmark::State &state)
{
    FloorTable &t = tableOf<FloorTable>();
    scrollStep<FloorTable>(state, t.view);
}

template<typename Table>
void sortStep(benchmark::State &state, QTableView &view, int column)
{
    // The order flips each iteration, so every sort reverses the rows instead of repeating the
    // last order.
    bool descending = false;
    for (auto _ : state) {
        descending = !descending;
        view.sortByColumn(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        tableOf<Table>().paint();
    }
}

void BM_SortByBox_Markbook(benchmark::State &state)
{
    // The fourth box column.
    sortStep<MarkbookTable>(state, *tableOf<MarkbookTable>().window->table(),
                            ClassTableModel::kFirstBoxColumn + 3);
}
void BM_SortByBox_Floor(benchmark::State &state)
{
    sortStep<FloorTable>(state, tableOf<FloorTable>().view, ClassTableModel::kFirstBoxColumn + 3);
}
void BM_SortByPupil_Markbook(benchmark::State &state)
{
    sortStep<MarkbookTable>(state, *tableOf<MarkbookTable>().window->table(),
                            ClassTableModel::kPupilColumn);
}
void BM_SortByPupil_Floor(benchmark::State &state)
{
    sortStep<FloorTable>(state, tableOf<FloorTable>().view, ClassTableModel::kPupilColumn);
}

// A filter on, then off again: two steps per iteration.
void BM_Filter_Markbook(benchmark::State &state)
{
    MarkbookTable &t = tableOf<MarkbookTable>();
    ClassSortProxy *proxy = t.window->shownModel();
    for (auto _ : state) {
        proxy->setPupilFilter({PupilFilterKind::NotAnswered, 4});
        t.paint();
        proxy->setPupilFilter({});
        t.paint();
    }
}
void BM_Filter_Floor(benchmark::State &state)
{
    FloorTable &t = tableOf<FloorTable>();
    for (auto _ : state) {
        // The floor filters with a fixed-string match on the fifth box column; the empty string
        // turns the filter off again.
        t.proxy.setFilterKeyColumn(ClassTableModel::kFirstBoxColumn + 4);
        t.proxy.setFilterFixedString(QStringLiteral("0回"));
        t.paint();
        t.proxy.setFilterFixedString(QString());
        t.paint();
    }
}

BENCHMARK(BM_Scroll_Markbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByBox_Markbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByBox_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByPupil_Markbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByPupil_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_Markbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_Floor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    preferOffscreenPlatform();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both tables are destroyed here, while the application still exists.
    tableSlot<MarkbookTable>().reset();
    tableSlot<FloorTable>().reset();
    return 0;
}
