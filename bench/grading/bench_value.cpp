// Speed of the value check beside the cell-for-cell check, on the chapter's
// eight boxes and their accepted answers.
//   bench_value [--benchmark_filter=...]
#include "grading/checking.h"
#include "grading/value_check.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// Cells from "2:b 3:s √:sr 7:sr" (symbol:flags; b bunbo, s bunsi, e exponent,
// r under a root).
std::vector<AnswerCell> cells(const char *spec)
{
    std::vector<AnswerCell> out;
    for (const QString &part : QString::fromUtf8(spec).split(QLatin1Char(' '))) {
        const qsizetype colon = part.lastIndexOf(QLatin1Char(':'));
        const QString flags = colon > 0 ? part.mid(colon + 1) : QString();
        AnswerCell c;
        c.symbol = colon > 0 ? part.left(colon) : part;
        c.level = flags.contains(QLatin1Char('b'))   ? CellLevel::Denominator
                  : flags.contains(QLatin1Char('s')) ? CellLevel::Numerator
                                                     : CellLevel::Normal;
        c.exponent = flags.contains(QLatin1Char('e'));
        c.inRoot = flags.contains(QLatin1Char('r'));
        out.push_back(c);
    }
    return out;
}

// The accepted answers of the chapter's page, as installed.
const std::vector<std::vector<const char *>> kAccepted = {
        {"c n", "n c"},
        {"c m", "m c"},
        {"c n + c m", "c m + c n", "n c + m c", "m c + n c", "c ( m + n )", "c ( n + m )",
         "( m + n ) c", "( n + m ) c"},
        {"√:r 3:r 3:r"},
        {"8 √:r 2:r"},
        {"2:b 3:s √:sr 7:sr", "2:b 3:s √:r 7:r"},
        {"2"},
        {"2 √:r 6:r 1:r"},
};

// Per box an answer that is not accepted; for box 2 a wrong value, so that
// every alternative is read.
const char *const kWritten[] = {
        "n × c",       "c × m",           "c ( m - n )",
        "√:r 3:r 4:r", "√:r 1:r 2:r 8:r", "2:b √:sr 6:sr 3:sr",
        "√:r 4:r",     "√:r 2:r 4:r 4:r",
};

std::unique_ptr<GradingState> chapterPage()
{
    auto st = std::make_unique<GradingState>();
    for (size_t b = 0; b < kAccepted.size(); ++b) {
        st->boxStatus[1][b].alternatives = int(kAccepted[b].size());
        for (size_t j = 0; j < kAccepted[b].size(); ++j) {
            CorrectAlternative &alt = st->correct.edit(int(b))[j];
            const std::vector<AnswerCell> c = cells(kAccepted[b][j]);
            alt.length = int(c.size());
            for (size_t i = 0; i < c.size(); ++i)
                alt.cells[i] = StoredCell{c[i].symbol, c[i].level, c[i].exponent, c[i].inRoot};
        }
    }
    return st;
}

// The floor: the cell-for-cell check that decides the mark.
void BM_CellCheck(benchmark::State &state)
{
    const int box = int(state.range(0));
    const auto st = chapterPage();
    const std::vector<AnswerCell> answer = cells(kWritten[box]);
    for (auto _ : state)
        benchmark::DoNotOptimize(checkAnswer(*st, 1, box, answer));
}
BENCHMARK(BM_CellCheck)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// What a commit adds: the value check against every accepted answer.
void BM_ValueCheck(benchmark::State &state)
{
    const int box = int(state.range(0));
    const auto st = chapterPage();
    const std::vector<AnswerCell> answer = cells(kWritten[box]);
    for (auto _ : state)
        benchmark::DoNotOptimize(sameValueAsAccepted(*st, 1, box, answer));
}
BENCHMARK(BM_ValueCheck)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// The longest answer a box takes: 50 cells of letters, brackets, roots and
// exponents, against the box of eight alternatives.
void BM_ValueCheckLongest(benchmark::State &state)
{
    const auto st = chapterPage();
    std::vector<AnswerCell> answer;
    const char *piece = "( c + m ) 2:e + √:r 8:r n";
    while (answer.size() + 9 <= size_t(kAnswerMaxLength)) {
        for (const AnswerCell &c : cells(piece))
            answer.push_back(c);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(sameValueAsAccepted(*st, 1, 2, answer));
}
BENCHMARK(BM_ValueCheckLongest)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
