// The exit copy against `cp -r` + `sync` + `rm -r` of the same records,
// alternated, as a ratio.
//
//   exit_compare [rounds] [records]     (default 7 rounds of 10000 records)
//
// Each round fills the working folders (the records and one changed page
// status) and flushes them to the disk first (the files of a real run are
// on the disk long before its exit), then times one of the two, fills
// again, flushes, and times the other; the order swaps every round. The
// exit (runExit: question answered by a script, no progress window) copies
// into an empty pupil's folder, flushes and deletes the working files; the
// plain commands do `cp -r` of the records folder, `sync` and `rm -r` of
// the records folder. Prints the medians of wall time (what the pupil
// waits for) and CPU time, and the median of the rounds' wall ratios, with
// the load average before and after. TMPDIR chooses the disk.
#include "platform/messagebox.h"
#include "shell/shutdown/shutdown.h"

#include "../common/alternating_runs.h"
#include "exit_tree.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDefaultRounds = 7;
constexpr int kDefaultRecords = 10000;
constexpr int kMaxRounds = 100;
constexpr int kMaxRecords = 200000;

struct Timing
{
    double wallMs = 0;
    double cpuMs = 0;
};

// CPU time of this process and of the children it has waited for.
double cpuMsNow()
{
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return msOf(self.ru_utime) + msOf(self.ru_stime) + msOf(children.ru_utime) +
           msOf(children.ru_stime);
}

template<typename F>
Timing timed(F &&f)
{
    const double cpu0 = cpuMsNow();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(t1 - t0).count(), cpuMsNow() - cpu0};
}

// false when not every file arrived
bool exitOnce(int records, Timing *out)
{
    ExitTree tree;
    tree.fill(records);
    ::sync();
    ExitRun exit(tree);
    exit.messages.script = {MsgResult::Yes};
    ExitResult r;
    *out = timed([&] { r = runExit(exit.ctx); });
    return r.copy.arrived.size() == records + 1 && r.kept.isEmpty();
}

bool plainOnce(int records, Timing *out)
{
    ExitTree tree;
    tree.fill(records);
    ::sync();
    const QByteArray src = QFile::encodeName(tree.records);
    const QByteArray cmd = "cp -r '" + src + "' '" + QFile::encodeName(tree.user) +
                           "/copy' && sync && rm -r '" + src + "'";
    int rc = 0;
    *out = timed([&] { rc = std::system(cmd.constData()); });
    return rc == 0;
}

std::string loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "unknown";
    return f.readLine().trimmed().toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : kDefaultRounds;
    const int records = argc > 2 ? std::atoi(argv[2]) : kDefaultRecords;
    if (rounds < 1 || rounds > kMaxRounds || records < 1 || records > kMaxRecords) {
        std::fprintf(stderr, "usage: %s [rounds 1..%d] [records 1..%d]\n", argv[0], kMaxRounds,
                     kMaxRecords);
        return 2;
    }
    std::printf("%d rounds of %d records, alternated; load before: %s\n", rounds, records,
                loadAverage().c_str());
    std::vector<double> exitWall, exitCpu, plainWall, plainCpu, ratios;
    for (int round = 0; round < rounds; ++round) {
        Timing e, p;
        const bool exitFirst = round % 2 == 0;
        bool ok = true;
        if (exitFirst)
            ok = exitOnce(records, &e) && plainOnce(records, &p);
        else
            ok = plainOnce(records, &p) && exitOnce(records, &e);
        if (!ok) {
            std::fprintf(stderr, "round %d: a copy failed\n", round + 1);
            return 1;
        }
        std::printf("round %d: exit %.0f ms (CPU %.0f), cp + sync + rm %.0f ms (CPU %.0f)\n",
                    round + 1, e.wallMs, e.cpuMs, p.wallMs, p.cpuMs);
        exitWall.push_back(e.wallMs);
        exitCpu.push_back(e.cpuMs);
        plainWall.push_back(p.wallMs);
        plainCpu.push_back(p.cpuMs);
        ratios.push_back(ratio(e.wallMs, p.wallMs));
    }
    std::printf("load after: %s\n", loadAverage().c_str());
    std::printf("medians: exit %.0f ms (CPU %.0f ms), cp -r + sync + rm -r %.0f ms (CPU %.0f ms)\n",
                median(exitWall), median(exitCpu), median(plainWall), median(plainCpu));
    std::printf("median of the rounds' wall ratios (exit / plain): %.2f\n", median(ratios));
    return 0;
}
