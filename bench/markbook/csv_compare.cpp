// markbook --csv against the floor reader (floor_reader.c), side by side.
//
//   csv_compare [runs] [records...]     (default: 5 runs; 16000 160000 800000)
//
// For each size, makes a class tree once (8 boxes per pupil, 20 or 50
// records per box, a counter and a status per pupil; the last answer right,
// the others of three wrong kinds), reads it once to warm the page cache,
// then runs the floor and `markbook --csv` (and `--summary-csv`) one after
// the other, `runs` times. Prints the medians of wall time, CPU time (user +
// system) and peak resident memory of each, and their ratios to the floor.
// TMPDIR chooses where the trees go.
#include "../common/alternating_runs.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Declared here for posix_spawn in runOnce, so each measured child gets this process's environment
// unchanged.
extern char **environ;

namespace {

// Eight boxes per pupil; main also uses kBoxes * 20 = 160 as the smallest record count it accepts.
constexpr int kBoxes = 8;
constexpr int kDefaultRuns = 5;
constexpr int kMaxRuns = 100;

// One run of one program: wall milliseconds from the steady clock, CPU milliseconds as user plus
// system time, and peak resident memory in MiB.
struct Sample
{
    double wallMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;
};

// A program under test: label heads its table row, argv[0] must be a path because posix_spawn does
// no PATH search, and samples is what medians reads.
struct Program
{
    const char *label;
    std::vector<std::string> argv; // the folder is appended
    std::vector<Sample> samples;
};

// Writes the whole NUL-terminated text in one write call. A failed open is silently skipped and a
// short write is only reported, so the tree can come out incomplete without makeClass failing.
void put(int dirFd, const std::string &name, const char *bytes)
{
    const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const size_t n = std::strlen(bytes);
    if (::write(fd, bytes, n) != ssize_t(n))
        std::fprintf(stderr, "short write: %s\n", name.c_str());
    ::close(fd);
}

// `pupils` folders d1.. with `perBox` records in each of the eight boxes.
bool makeClass(const std::string &root, int pupils, int perBox)
{
    static const char *right = "c,futuu,False,False\r\nn,futuu,False,False\r\n";
    // The three wrong answers differ in length (one, two and four lines), and the record number
    // picks among them.
    static const char *wrong[] = {"c,futuu,False,False\r\n",
                                  "n,futuu,False,False\r\nm,futuu,False,False\r\n",
                                  "2,bunbo,False,False\r\n3,bunsi,False,False\r\n\x81\xe3,bunsi,"
                                  "False,True\r\n7,bunsi,False,True\r\n"};
    for (int p = 1; p <= pupils; ++p) {
        const std::string dir = root + "/d" + std::to_string(p);
        // mkdir fails on an existing folder, so the root must be empty; any failure abandons the
        // whole tree.
        if (::mkdir(dir.c_str(), 0755) != 0 || ::mkdir((dir + "/kaitou").c_str(), 0755) != 0 ||
            ::mkdir((dir + "/data").c_str(), 0755) != 0)
            return false;
        const int kaitou = ::open((dir + "/kaitou").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int data = ::open((dir + "/data").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::string counter, status;
        for (int b = 0; b < kBoxes; ++b) {
            // One counter line per box, e.g. box 2 with 20 records gives " 1  2  20 \r\n".
            counter += " 1  " + std::to_string(b) + "  " + std::to_string(perBox) + " \r\n";
            // Status lines number boxes from 1 while record names number them from 0: box 2 gives
            // the line starting "A3,".
            status += "A" + std::to_string(b + 1) + ", 0 , 0 , 0 , 1 ,True,True,False\r\n";
            // Only the last record of a box holds the right answer. The others cycle with (p + n)
            // % 3, so for pupil 1 records 1, 2, 3 take kinds 2, 0, 1, and each next pupil is
            // shifted by one.
            for (int n = 1; n <= perBox; ++n)
                put(kaitou, "Yk361_1_" + std::to_string(b) + "_" + std::to_string(n) + ".dat",
                    n == perBox ? right : wrong[(p + n) % 3]);
        }
        put(kaitou, "YKNo_361.dat", counter.c_str());
        put(data, "DK361_1.dat", status.c_str());
        ::close(kaitou);
        ::close(data);
    }
    return true;
}

// Spawns one program with stdout and stderr on /dev/null, waits for it and fills *out only when it
// exits normally with status 0. A failed spawn, a signal or a nonzero status returns false and
// leaves *out as it was.
bool runOnce(const std::vector<std::string> &args, Sample *out)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Discarding output keeps terminal or pipe costs out of the timing; stdin stays inherited.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn and stops after the wait, so wall time includes creating
    // and reaping the process.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    // wait4 returns the rusage of this one child, so each sample covers only its own run rather
    // than all children so far.
    const pid_t waited = ::wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    out->wallMs = std::chrono::duration<double, std::milli>(end - start).count();
    out->cpuMs = msOf(usage.ru_utime) + msOf(usage.ru_stime);
    out->peakMiB = double(usage.ru_maxrss) / 1024.0; // KiB on Linux
    return true;
}

// Takes each column's median on its own, so the wall, CPU and memory medians may come from
// different runs.
Sample medians(const Program &p)
{
    std::vector<double> wall, cpu, mem;
    for (const Sample &s : p.samples) {
        wall.push_back(s.wallMs);
        cpu.push_back(s.cpuMs);
        mem.push_back(s.peakMiB);
    }
    return Sample{median(wall), median(cpu), median(mem)};
}

int compareAt(int records, int runs)
{
    // Big trees get fewer records per box: 16000 records give 50 per box and 40 pupils, while
    // 160000 give 20 per box and 1000 pupils.
    const int perBox = records >= 100000 ? 20 : 50;
    // Integer division rounds down and at least one pupil is made, so 1000 records become 2 pupils
    // and 800 records, and 160 become 1 pupil of 400; the printf prints the real count.
    const int pupils = std::max(1, records / (kBoxes * perBox));
    // The tree lives until compareAt returns, when QTemporaryDir removes it.
    QTemporaryDir dir;
    const std::string root = QDir(dir.path()).absolutePath().toStdString();
    std::printf("\n%d records: %d pupils x %d boxes x %d records; making the tree ...\n",
                pupils * kBoxes * perBox, pupils, kBoxes, perBox);
    std::fflush(stdout);
    if (!dir.isValid() || !makeClass(root, pupils, perBox)) {
        std::fprintf(stderr, "could not make the tree in %s\n", root.c_str());
        return 1;
    }
    // The floor must stay first, because the medians of programs.front() are the base every ratio
    // divides by.
    std::vector<Program> programs{
            {"floor (C reader)", {ZEL_BENCH_BIN_DIR "/floor_reader", root}, {}},
            {"markbook --csv", {ZEL_RUNTIME_DIR "/markbook", "--csv", root}, {}},
            {"markbook --summary-csv", {ZEL_RUNTIME_DIR "/markbook", "--summary-csv", root}, {}},
    };
    // the warm-up round warms the page cache
    if (const Program *failed = runAlternated(
                programs, runs, [](const Program &p, Sample *s) { return runOnce(p.argv, s); })) {
        // Any failed run stops this size, and main then skips every size after it.
        std::fprintf(stderr, "%s did not end cleanly\n", failed->argv[0].c_str());
        return 1;
    }
    const Sample base = medians(programs.front());
    std::printf("%-24s %9s %9s %10s %7s %7s %7s\n", "median", "wall ms", "CPU ms", "peak MiB",
                "wall x", "CPU x", "mem x");
    for (const Program &p : programs) {
        const Sample m = medians(p);
        std::printf("%-24s %9.1f %9.1f %10.1f %7.2f %7.2f %7.2f\n", p.label, m.wallMs, m.cpuMs,
                    m.peakMiB, ratio(m.wallMs, base.wallMs), ratio(m.cpuMs, base.cpuMs),
                    ratio(m.peakMiB, base.peakMiB));
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = kDefaultRuns;
    std::vector<int> sizes;
    // The first argument is always the run count, so a lone size such as "csv_compare 16000" is a
    // usage error. atoi turns text into 0, which every range rejects.
    for (int i = 1; i < argc; ++i) {
        const int v = std::atoi(argv[i]);
        if (i == 1 && v >= 1 && v <= kMaxRuns) {
            runs = v;
        } else if (i > 1 && v >= kBoxes * 20 && v <= 4000000) {
            sizes.push_back(v);
        } else {
            std::fprintf(stderr, "usage: %s [runs 1..%d] [records...]\n", argv[0], kMaxRuns);
            return 2;
        }
    }
    if (sizes.empty())
        sizes = {16000, 160000, 800000};
    std::printf("%d runs of each, alternated, warm cache\n", runs);
    for (int records : sizes)
        if (compareAt(records, runs) != 0)
            return 1;
    return 0;
}
