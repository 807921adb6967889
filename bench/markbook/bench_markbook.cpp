// Speed of reading a class: folders listed, counters, statuses and every
// answer record read and judged again, the summary and both CSV forms.
//   bench_markbook [--benchmark_filter=...]
// The content is the one installed next to the program (bin/data, bin/CDROM).
#include "grading/records.h"
#include "markbook/class_reader.h"
#include "markbook/content.h"
#include "markbook/report.h"
#include "platform/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <map>
#include <memory>
#include <set>

namespace {

constexpr int kBoxes = 8;

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// `pupils` pupils' folders with `attempts` records in each of the eight
// boxes: wrong answers of a few kinds, the last one right.
void makeClass(const QString &root, int pupils, int attempts)
{
    const QByteArray right = "c,futuu,False,False\r\nn,futuu,False,False\r\n";
    const QByteArray wrong[] = {"c,futuu,False,False\r\n",
                                "n,futuu,False,False\r\nm,futuu,False,False\r\n",
                                "2,bunbo,False,False\r\n3,bunsi,False,False\r\n\x81\xe3,bunsi,"
                                "False,True\r\n7,bunsi,False,True\r\n"};
    for (int p = 0; p < pupils; ++p) {
        const QString dir = root + QStringLiteral("/d%1").arg(p + 1);
        QDir().mkpath(dir + QStringLiteral("/kaitou"));
        QDir().mkpath(dir + QStringLiteral("/data"));
        PrintWriter counter;
        PrintWriter status;
        for (int b = 0; b < kBoxes; ++b) {
            counter.number(1).number(b).number(attempts).newline();
            writeBoxStatusLine(status, BoxStatus{QStringLiteral("A%1").arg(b + 1), 0, 0, 0, 1, true,
                                                 true, false});
            for (int n = 1; n <= attempts; ++n)
                put(dir + QStringLiteral("/kaitou/Yk361_1_%1_%2.dat").arg(b).arg(n),
                    n == attempts ? right : wrong[(p + n) % 3]);
        }
        put(dir + QStringLiteral("/kaitou/YKNo_361.dat"), counter.bytes());
        put(dir + QStringLiteral("/data/DK361_1.dat"), status.bytes());
    }
}

struct ClassTree
{
    QTemporaryDir dir;
    ClassTree(int pupils, int attempts) { makeClass(dir.path(), pupils, attempts); }
};

// Heap bytes in use (every thread allocates from the one arena: main()).
double heapInUse()
{
    return double(mallinfo2().uordblks);
}

// Heap bytes of a block holding `bytes`, as glibc's allocator hands it out.
double blockOf(qsizetype bytes)
{
    return double((bytes + 8 + 15) / 16 * 16);
}

// The heap bytes of what the window shows of the answers: the linear texts
// and the last answers' cells (each shared buffer once).
double answerBytes(const ClassData &data)
{
    std::set<const void *> seen;
    double bytes = 0;
    auto text = [&](const QString &t) {
        if (t.capacity() > 0 && seen.insert(t.constData()).second)
            bytes += blockOf(16 + 2 * (t.capacity() + 1));
    };
    for (const PupilRow &row : data.pupils)
        for (const BoxResult &box : row.boxes) {
            for (const AnswerEntry &a : box.answers)
                text(a.linear);
            if (box.lastCells.capacity() > 0 && seen.insert(box.lastCells.constData()).second) {
                bytes += blockOf(16 + box.lastCells.capacity() * qsizetype(sizeof(AnswerCell)));
                for (const AnswerCell &c : box.lastCells)
                    text(c.symbol);
            }
        }
    return bytes;
}

void readAndSummarize(benchmark::State &state, int pupils, int attempts)
{
    static std::map<std::pair<int, int>, std::unique_ptr<ClassTree>> trees;
    auto &tree = trees[{pupils, attempts}];
    if (!tree)
        tree = std::make_unique<ClassTree>(pupils, attempts);
    const QString programDir =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin");
    for (auto _ : state) {
        const MarkbookContent content = loadMarkbookContent(programDir);
        const ClassData data = readClass(QStringList{tree->dir.path()}, content);
        benchmark::DoNotOptimize(summaryCsv(data));
        benchmark::DoNotOptimize(pupilCsv(data));
        if (int(data.pupils.size()) != pupils || !data.problems.isEmpty())
            state.SkipWithError("the class was not read as made");
    }
    const double records = double(pupils) * kBoxes * attempts;
    state.counters["records"] = records;
    // What the window keeps per record: the class data's heap, and that part
    // of it beyond the answers it shows.
    {
        const MarkbookContent content = loadMarkbookContent(programDir);
        const double before = heapInUse();
        const ClassData data = readClass(QStringList{tree->dir.path()}, content);
        const double held = heapInUse() - before;
        state.counters["heap B/record"] = held / records;
        state.counters["beyond answers B/record"] = (held - answerBytes(data)) / records;
    }
}

// A class: 40 pupils, 8 boxes, 50 answers each (16,000 records).
void BM_ReadClass40x8x50(benchmark::State &state)
{
    readAndSummarize(state, 40, 50);
}
BENCHMARK(BM_ReadClass40x8x50)->Unit(benchmark::kMillisecond)->UseRealTime();

// A school share: 1,000 pupils, 8 boxes, 20 answers each (160,000 records).
void BM_ReadShare1000x8x20(benchmark::State &state)
{
    readAndSummarize(state, 1000, 20);
}
BENCHMARK(BM_ReadShare1000x8x20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    mallopt(M_ARENA_MAX, 1); // heapInUse() sees every thread's blocks
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
