// Speed of judging and storing answers.
//   bench_grading [--benchmark_filter=...]
#include "grading/checking.h"
#include "grading/records.h"
#include "platform/messagebox.h"
#include "core/session.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

AnswerCell makeCell(int i)
{
    AnswerCell c;
    c.symbol = QString::number(i % 10);
    c.level = CellLevel::Normal;
    return c;
}

// A box with 24 alternatives of `cells` cells each, differing only in the
// last cell; the answer matches none of them (the longest search).
void fillAlternatives(GradingState &st, int cells)
{
    st.boxStatus[1][0].alternatives = kMaxAlternatives;
    for (int j = 0; j < kMaxAlternatives; ++j) {
        CorrectAlternative &alt = st.correct.edit(0)[size_t(j)];
        alt.length = cells;
        for (int i = 0; i < cells; ++i) {
            alt.cells[size_t(i)].symbol = QString::number(i % 10);
            alt.cells[size_t(i)].level = CellLevel::Normal;
        }
        alt.cells[size_t(cells - 1)].symbol = QStringLiteral("a%1").arg(j);
    }
}

void BM_CheckAnswerNoMatch(benchmark::State &state)
{
    const int cells = int(state.range(0));
    auto st = std::make_unique<GradingState>();
    fillAlternatives(*st, cells);
    std::vector<AnswerCell> answer;
    for (int i = 0; i < cells; ++i)
        answer.push_back(makeCell(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(checkAnswer(*st, 1, 0, answer));
}
BENCHMARK(BM_CheckAnswerNoMatch)->Arg(1)->Arg(10)->Arg(50);

// Everything a commit writes: the record, the counter file and the status copy.
void BM_StoreRecordCounterStatus(benchmark::State &state)
{
    QTemporaryDir tmp;
    SessionPaths paths;
    paths.tempDir = tmp.path() + QStringLiteral("/ZELTemp");
    paths.sessionRecordDir = tmp.path() + QStringLiteral("/kaitou");
    auto st = std::make_unique<GradingState>();
    st->lastBox[1] = 7;
    std::vector<AnswerCell> answer;
    for (int i = 0; i < int(state.range(0)); ++i)
        answer.push_back(makeCell(i));
    int n = 0;
    for (auto _ : state) {
        ++n;
        storeAnswerRecord(paths, 1, 0, n, answer);
        saveAnswerNumbers(*st, paths, CounterFolder::SessionRecords);
        saveBoxStatus(*st, paths, 1, 7);
    }
}
BENCHMARK(BM_StoreRecordCounterStatus)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_RestoreAnswer(benchmark::State &state)
{
    QTemporaryDir tmp;
    SessionPaths paths;
    paths.sessionRecordDir = tmp.path();
    std::vector<AnswerCell> answer;
    for (int i = 0; i < kAnswerMaxLength; ++i)
        answer.push_back(makeCell(i));
    storeAnswerRecord(paths, 1, 0, 1, answer);
    const QString path = findAnswerRecord(paths, 1, 0, 1);
    std::array<AnswerCell, kAnswerCells> table;
    for (auto _ : state)
        benchmark::DoNotOptimize(restoreAnswer(path, table, true));
}
BENCHMARK(BM_RestoreAnswer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
