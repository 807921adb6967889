// The exit copy of a run with many answer records, next to a plain
// recursive copy of the same files.
#include "platform/messagebox.h"
#include "shell/shutdown/shutdown.h"

#include "exit_tree.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <unistd.h>

namespace {

using Tree = ExitTree;

void BM_ExitCopy(benchmark::State &state)
{
    Tree tree;
    ExitRun exit(tree);
    for (auto _ : state) {
        state.PauseTiming();
        tree.emptyUserFolder();
        tree.fill(int(state.range(0)));
        // The working files of a real run were written long before the exit
        // and are on the disk by then: the exit's flush must not be charged
        // with writing them out.
        ::sync();
        exit.messages.script = {MsgResult::Yes};
        state.ResumeTiming();
        const ExitResult r = runExit(exit.ctx);
        benchmark::DoNotOptimize(r.copy.arrived.size());
        if (r.copy.arrived.size() != state.range(0) + 1 || !r.kept.isEmpty()) {
            state.SkipWithError("not every file arrived");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainRecursiveCopy(benchmark::State &state)
{
    Tree tree;
    tree.fill(int(state.range(0)));
    const QByteArray cmd = "cp -r " + QFile::encodeName(tree.records) + " " +
                           QFile::encodeName(tree.user + "/copy");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(tree.user + "/copy").removeRecursively();
        ::sync();
        state.ResumeTiming();
        if (std::system(cmd.constData()) != 0) {
            state.SkipWithError("cp failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// 10 000 records: far more than a pupil writes in one run.
BENCHMARK(BM_ExitCopy)
        ->Arg(1000)
        ->Arg(10000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
BENCHMARK(BM_PlainRecursiveCopy)
        ->Arg(1000)
        ->Arg(10000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
BENCHMARK_MAIN();
