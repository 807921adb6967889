// Start-up of both programs against the floor program, phase by phase.
//
//   startup_compare [runs] [label=program ...]     (default 15 runs of each)
//   startup_compare --instructions [label=program ...]
//
// Runs the floor (bench/shell/floor_startup.cpp: the same user-number dialog,
// then guidebook's menus, button bar and page 1 in plain Qt), guidebook and
// drillbook in turns, `runs` rounds (after one unrecorded warm-up round),
// each run with a fresh home folder, under whatever platform the caller's
// environment selects (QT_QPA_PLATFORM, DISPLAY). Every program gets
// ZEL_STARTUP_PROBE: the number is typed once the dialog has painted, and it
// quits once its main window has painted, printing both moments.
//
// Prints per program the medians of the phases and their ratios to the
// floor: the user-number dialog painted (from the spawn), number to main
// window painted (drillbook less its one-second splash), CPU time of the
// whole run (user + system) and peak resident memory; wall time (spawn to
// exit) beside them. The load average is printed before and after.
//
// Further programs (another build of either program, for a before and
// after in one run) are given as label=path and run in the same turns; a
// label that starts with "drillbook" has the splash taken off like drillbook.
//
// --instructions runs each program three times under callgrind (valgrind on
// the PATH), in turns, and prints the lowest instructions of the same phases
// and of the whole process, as ratios to the floor: figures the machine's
// load leaves alone.
#include "../common/alternating_runs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr double kSplashMs = 1000.0; // drillbook's splash window before its main window
constexpr int kDefaultRuns = 15;
constexpr int kMaxRuns = 1000;
constexpr auto kRunTimeout = std::chrono::seconds(60);
constexpr auto kCallgrindRunTimeout = std::chrono::seconds(600);
constexpr int kInstructionRounds = 3; // --instructions: runs of each program under callgrind
constexpr int kOrderAttempts = 3;     // tries for a run in the native order (below)
// drillbook's first fill of its problem page: a timer 1 s after the main
// window is made, so natively well after the window has painted
constexpr char kFirstFill[] = "ProblemPage::firstLoad()";

struct Sample
{
    double wallMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;
    double dialogMs = -1; // from the start to the user-number dialog painted
    double mainMs = -1;   // from the dialog painted to the main window painted
    // --instructions: instructions (callgrind) up to the dialog painted, from
    // then to the main window painted, and in the whole process
    double dialogInstr = -1;
    double mainInstr = -1;
    double totalInstr = -1;
    // --instructions: the main window's phase held the problem page's first
    // fill, which natively comes due long after the window has painted
    bool outOfOrder = false;
};

// The "summary:" count of a callgrind output file; -1 when there is none.
double callgrindSummary(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        if (line.startsWith("summary:"))
            return line.mid(8).trimmed().toDouble();
    }
    return -1;
}

// Whether a callgrind output file names `function` (a function that ran in
// that part of the run).
bool callgrindNames(const QString &file, const QByteArray &function)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    while (!f.atEnd())
        if (f.readLine().contains(function))
            return true;
    return false;
}

// "startup probe: <what> painted <steady ms>" in the program's output, less
// `startMs`; -1 when the line is not there.
double paintedAt(const std::string &output, const std::string &what, double startMs)
{
    const std::string key = "startup probe: " + what + " painted ";
    const size_t at = output.find(key);
    if (at == std::string::npos)
        return -1;
    return std::atof(output.c_str() + at + key.size()) - startMs;
}

struct Program
{
    std::string label;
    std::string path;
    bool probe;        // gets ZEL_STARTUP_PROBE
    double lessWallMs; // left out of the wall time for the ratio
    std::vector<Sample> samples;
};

// The caller's environment with a fresh home folder (and the XDG folders in
// it) and, for the programs, the probe's user number.
std::vector<std::string> runEnvironment(const QString &home, bool probe)
{
    const char *replaced[] = {
            "HOME=",          "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=",   "XDG_CACHE_HOME=",
            "XDG_DATA_HOME=", "XDG_STATE_HOME=",  "ZEL_STARTUP_PROBE=", "ASAN_OPTIONS="};
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        bool keep = true;
        for (const char *r : replaced)
            keep = keep && entry.rfind(r, 0) != 0;
        if (keep)
            env.push_back(entry);
    }
    const std::string h = home.toStdString();
    env.push_back("HOME=" + h);
    env.push_back("XDG_RUNTIME_DIR=" + h + "/run");
    env.push_back("XDG_CONFIG_HOME=" + h + "/.config");
    env.push_back("XDG_CACHE_HOME=" + h + "/.cache");
    env.push_back("XDG_DATA_HOME=" + h + "/.local/share");
    env.push_back("XDG_STATE_HOME=" + h + "/.local/state");
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    if (probe)
        env.push_back("ZEL_STARTUP_PROBE=12");
    return env;
}

// One run from spawning to the end of the process; false when it did not
// start, did not end within the time-out or did not end with status 0.
// With `callgrindDir` the program runs under callgrind, its counts dumped
// at each printf (the probe's two "painted" lines) into that folder.
bool runOnce(Program &program, Sample *out, const QString &callgrindDir = QString())
{
    QTemporaryDir home;
    if (!home.isValid() || !QDir().mkpath(home.filePath(QStringLiteral("run"))))
        return false;
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::vector<std::string> env = runEnvironment(home.path(), program.probe);
    std::vector<char *> envp;
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    std::vector<std::string> args;
    if (!callgrindDir.isEmpty())
        args = {"valgrind", "-q", "--tool=callgrind", "--dump-before=printf",
                "--callgrind-out-file=" + callgrindDir.toStdString() + "/cg.%p"};
    args.push_back(program.path);
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    // the program's standard output, for the probe's painted lines
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return false;
    }
    std::string output;
    std::thread reader([&] {
        char buf[4096];
        ssize_t n = 0;
        while ((n = read(pipeFds[0], buf, sizeof buf)) > 0)
            output.append(buf, size_t(n));
    });

    // A run that hangs is killed after the time-out.
    std::mutex m;
    std::condition_variable cv;
    bool ended = false;
    std::atomic<bool> killed{false};
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        const auto timeout = callgrindDir.isEmpty() ? kRunTimeout : kCallgrindRunTimeout;
        if (!cv.wait_for(lock, timeout, [&] { return ended; })) {
            killed = true;
            kill(pid, SIGKILL);
        }
    });
    int status = 0;
    rusage usage{};
    const pid_t waited = wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    {
        std::lock_guard<std::mutex> lock(m);
        ended = true;
    }
    cv.notify_one();
    watchdog.join();
    reader.join();
    close(pipeFds[0]);
    if (waited != pid || killed || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    out->wallMs = std::chrono::duration<double, std::milli>(end - start).count();
    out->cpuMs = msOf(usage.ru_utime) + msOf(usage.ru_stime);
    out->peakMiB = double(usage.ru_maxrss) / 1024.0; // KiB on Linux
    const double startMs =
            std::chrono::duration<double, std::milli>(start.time_since_epoch()).count();
    out->dialogMs = paintedAt(output, "dialog", startMs);
    const double mainAt = paintedAt(output, "main window", startMs);
    out->mainMs = out->dialogMs >= 0 && mainAt >= 0 ? mainAt - out->dialogMs : -1;
    if (!callgrindDir.isEmpty()) {
        // cg.<pid>.1: up to the first printf, .2: up to the second, cg.<pid>: the rest
        const QString base = callgrindDir + QStringLiteral("/cg.") + QString::number(pid);
        const double toDialog = callgrindSummary(base + QStringLiteral(".1"));
        const double toMain = callgrindSummary(base + QStringLiteral(".2"));
        const double rest = callgrindSummary(base);
        out->dialogInstr = toDialog;
        out->mainInstr = toMain;
        out->totalInstr = toDialog >= 0 && toMain >= 0 && rest >= 0 ? toDialog + toMain + rest : -1;
        out->outOfOrder = callgrindNames(base + QStringLiteral(".2"), kFirstFill);
    }
    return true;
}

Sample medians(const Program &p)
{
    std::vector<double> wall, cpu, mem, dialog, main;
    for (const Sample &s : p.samples) {
        wall.push_back(s.wallMs - p.lessWallMs);
        cpu.push_back(s.cpuMs);
        mem.push_back(s.peakMiB);
        if (s.dialogMs >= 0)
            dialog.push_back(s.dialogMs);
        if (s.mainMs >= 0)
            main.push_back(s.mainMs - p.lessWallMs);
    }
    return Sample{median(wall), median(cpu), median(mem), dialog.empty() ? -1 : median(dialog),
                  main.empty() ? -1 : median(main)};
}

// The first line of /proc/loadavg: the machine is shared, so every figure
// goes with its load.
std::string loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "unknown";
    return f.readLine().trimmed().toStdString();
}

// --instructions: each program kInstructionRounds times under callgrind, in
// turns; the instructions of each phase, which the machine's load does not
// change, as ratios to the floor's, the lowest of the runs. Under callgrind
// a program runs some 50 times slower, so a timer that natively comes due
// long after the main window has painted (drillbook's first fill of its
// page) may come due before that paint and land in the phase: such a run is
// tried again, up to kOrderAttempts times.
int compareInstructions(std::vector<Program> &programs)
{
    std::vector<Sample> lowest(programs.size());
    std::vector<int> outOfOrder(programs.size(), 0);
    for (int round = 0; round < kInstructionRounds; ++round) {
        for (size_t i = 0; i < programs.size(); ++i) {
            Sample s;
            for (int attempt = 0; attempt < kOrderAttempts; ++attempt) {
                QTemporaryDir out;
                if (!out.isValid() || !runOnce(programs[i], &s, out.path()) || s.totalInstr < 0) {
                    std::fprintf(stderr, "%s did not run under callgrind to its end\n",
                                 programs[i].path.c_str());
                    return 1;
                }
                if (!s.outOfOrder)
                    break;
            }
            outOfOrder[i] += s.outOfOrder ? 1 : 0;
            Sample &low = lowest[i];
            const auto keepLower = [round](double &kept, double now) {
                kept = round == 0 ? now : std::min(kept, now);
            };
            keepLower(low.dialogInstr, s.dialogInstr);
            keepLower(low.mainInstr, s.mainInstr);
            keepLower(low.totalInstr, s.totalInstr);
        }
    }
    const Sample &floor = lowest.front();
    std::printf("\n%-22s %20s %20s %20s   (lowest of %d runs each)\n", "instructions (x floor)",
                "to dialog painted", "number->main painted", "whole process", kInstructionRounds);
    for (size_t i = 0; i < programs.size(); ++i) {
        const Sample &m = lowest[i];
        std::printf("%-22s %11.1f M (%4.2f) %11.1f M (%4.2f) %11.1f M (%4.2f)%s\n",
                    programs[i].label.c_str(), m.dialogInstr / 1e6,
                    ratio(m.dialogInstr, floor.dialogInstr), m.mainInstr / 1e6,
                    ratio(m.mainInstr, floor.mainInstr), m.totalInstr / 1e6,
                    ratio(m.totalInstr, floor.totalInstr),
                    outOfOrder[i] == kInstructionRounds ? "  (every run out of order)" : "");
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = kDefaultRuns;
    int firstProgram = 1;
    const bool instructions = argc > 1 && std::string(argv[1]) == "--instructions";
    if (instructions) {
        firstProgram = 2;
    } else if (argc > 1) {
        runs = std::atoi(argv[1]);
        firstProgram = 2;
        if (runs < 1 || runs > kMaxRuns) {
            std::fprintf(stderr, "usage: %s [runs 1..%d | --instructions] [label=program ...]\n",
                         argv[0], kMaxRuns);
            return 2;
        }
    }
    std::vector<Program> programs{
            {"floor", ZEL_BENCH_BIN_DIR "/floor_startup", true, 0, {}},
            {"guidebook", ZEL_RUNTIME_DIR "/guidebook", true, 0, {}},
            {"drillbook less splash", ZEL_RUNTIME_DIR "/drillbook", true, kSplashMs, {}},
    };
    for (int i = firstProgram; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t eq = arg.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == arg.size()) {
            std::fprintf(stderr, "not label=program: %s\n", argv[i]);
            return 2;
        }
        const std::string label = arg.substr(0, eq);
        programs.push_back({label,
                            arg.substr(eq + 1),
                            true,
                            label.rfind("drillbook", 0) == 0 ? kSplashMs : 0,
                            {}});
    }
    if (instructions) {
        std::printf("load: %s (instruction counts do not depend on it)\n", loadAverage().c_str());
        return compareInstructions(programs);
    }

    const char *platform = std::getenv("QT_QPA_PLATFORM");
    const char *display = std::getenv("DISPLAY");
    std::printf(
            "platform: %s (DISPLAY=%s), %d runs of each, alternated, fresh home folder per run\n",
            platform && *platform ? platform : "Qt default", display ? display : "unset", runs);
    std::printf("load before: %s\n", loadAverage().c_str());

    if (const Program *failed = runAlternated(
                programs, runs, [](Program &p, Sample *s) { return runOnce(p, s); })) {
        std::fprintf(stderr, "%s did not start and quit cleanly\n", failed->path.c_str());
        return 1;
    }
    std::printf("load after: %s\n", loadAverage().c_str());

    const Sample floor = medians(programs.front());
    std::printf("\n%-22s %17s %17s %17s %17s %9s\n", "median (x floor)", "dialog ms",
                "number->main ms", "CPU ms", "peak MiB", "wall ms");
    for (const Program &p : programs) {
        const Sample m = medians(p);
        std::printf("%-22s %9.1f (%5.2f) %9.1f (%5.2f) %9.1f (%5.2f) %9.1f (%5.2f) %9.1f\n",
                    p.label.c_str(), m.dialogMs, ratio(m.dialogMs, floor.dialogMs), m.mainMs,
                    ratio(m.mainMs, floor.mainMs), m.cpuMs, ratio(m.cpuMs, floor.cpuMs), m.peakMiB,
                    ratio(m.peakMiB, floor.peakMiB), m.wallMs);
    }
    std::printf("dialog: from the spawn to the user-number dialog painted; number->main: from\n"
                "then to the main window painted (drillbook less its splash); CPU: user +\n"
                "system of the whole run; -1: not shown\n");
    return 0;
}
