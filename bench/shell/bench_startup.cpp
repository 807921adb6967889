// Starts a program with ZEL_STARTUP_PROBE set (the user number is typed and
// the program quits as soon as its main window shows) and times the whole
// run, in mode NN with a fresh home folder.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

// One temporary home serves all iterations of a benchmark, so runs after the first find whatever
// earlier runs left under it.
static void runProgram(benchmark::State &state, const char *program)
{
    QTemporaryDir home;
    QDir().mkpath(home.filePath(QStringLiteral("run")));
    // The runtime folder is owner-only, as XDG_RUNTIME_DIR requires.
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Dropping the platform theme keeps the desktop's theme plugin from loading in the child.
    env.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
    env.insert(QStringLiteral("ZEL_STARTUP_PROBE"), QStringLiteral("12"));
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral(ZEL_LSAN_OPTIONS));
    const QString path = QStringLiteral(ZEL_RUNTIME_DIR "/") + QString::fromLatin1(program);
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        // The child's stderr reaches the terminal; its stdout is read into a QProcess buffer that
        // is never read.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(path, {});
        // Waits up to 60 seconds. A timeout, a crash or a nonzero exit marks the benchmark skipped
        // and ends its loop.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0) {
            state.SkipWithError("the program did not start and quit cleanly");
            break;
        }
    }
}

static void BM_DrillbookToMainWindow(benchmark::State &state)
{
    runProgram(state, "drillbook");
}
static void BM_GuidebookToMainWindow(benchmark::State &state)
{
    runProgram(state, "guidebook");
}
// Real time is used because the child's work is not CPU time of this process; each benchmark runs
// five iterations.
BENCHMARK(BM_DrillbookToMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_GuidebookToMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_MAIN();
