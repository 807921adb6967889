// Speed of judging and storing answers.
//   bench_grading [--benchmark_filter=...]
#include "grading/checking.h"
#include "grading/records.h"
#include "grading/working_owner.h"
#include "platform/messagebox.h"
#include "core/session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>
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

// A start that settles another pupil's leftovers: `n` records of pupil 5
// (data on this disk) wait in the working folders, and pupil 5's folder
// already holds `held` records; pupil 7 starts. What the pupil waits for
// before the main window: claimWorkingFolders. The floor is one rename per
// file of the same records into the same folder.
void fillLeftovers(const QString &root, int n, int held, Session &seven)
{
    QDir(root).removeRecursively();
    SessionPaths &p = seven.paths;
    p.dataRoot = root;
    p.tempDir = root + QStringLiteral("/ZELTemp");
    p.sessionRecordDir = root + QStringLiteral("/kaitou");
    seven.userNumber = QStringLiteral("7");
    p.userDataDir = root + QStringLiteral("/d7");
    for (const QString &d :
         {p.tempDir, p.sessionRecordDir, p.userDataDir + "/kaitou",
          root + QStringLiteral("/d5/kaitou"), root + QStringLiteral("/d5/data")})
        QDir().mkpath(d);
    const QByteArray record = "1,futuu,False,False\r\n2,futuu,False,False\r\n";
    auto write = [&record](const QString &path) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(record);
    };
    for (int i = 1; i <= held; ++i)
        write(root + "/d5/kaitou/" + answerRecordFileName(1, i % 8, i));
    for (int i = held + 1; i <= held + n; ++i)
        write(p.sessionRecordDir + "/" + answerRecordFileName(1, i % 8, i));
    Session five = seven;
    five.userNumber = QStringLiteral("5");
    five.paths.userDataDir = root + QStringLiteral("/d5");
    writeWorkingOwner(p.tempDir, five);
    writeWorkingOwner(p.sessionRecordDir, five);
}

// The leftovers of the benchmark's arguments (n, held), laid again for
// each iteration in one temporary folder.
struct Leftovers
{
    QTemporaryDir tmp;
    QString root = tmp.path() + "/root";
    int n = 0;
    int held = 0;
    Session seven;

    explicit Leftovers(const benchmark::State &state)
        : n(int(state.range(0))), held(int(state.range(1)))
    { }

    // Lays them and flushes them to the disk: the leftovers of a real run
    // are on the disk long before.
    void lay()
    {
        seven = Session();
        fillLeftovers(root, n, held, seven);
        ::sync();
    }
};

// The sizes (n, held) both are measured at, one run each.
void leftoverSizes(benchmark::internal::Benchmark *b)
{
    b->Args({2000, 0})
            ->Args({2000, 20000})
            ->Args({20000, 20000})
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
}

void BM_ClaimLeftovers(benchmark::State &state)
{
    Leftovers leftovers(state);
    for (auto _ : state) {
        state.PauseTiming();
        leftovers.lay();
        state.ResumeTiming();
        const ClaimReport r = claimWorkingFolders(leftovers.seven);
        if (int(r.delivered.size()) != leftovers.n)
            state.SkipWithError("not every leftover was delivered");
    }
}
BENCHMARK(BM_ClaimLeftovers)->Apply(leftoverSizes);

void BM_RenameFloor(benchmark::State &state)
{
    Leftovers leftovers(state);
    for (auto _ : state) {
        state.PauseTiming();
        leftovers.lay();
        const QString from = leftovers.seven.paths.sessionRecordDir;
        const QString to = leftovers.root + "/d5/kaitou/";
        const QStringList names = QDir(from).entryList({"Yk*.dat"}, QDir::Files);
        state.ResumeTiming();
        for (const QString &name : names)
            QFile::rename(from + "/" + name, to + name);
    }
}
BENCHMARK(BM_RenameFloor)->Apply(leftoverSizes);

BENCHMARK_MAIN();
