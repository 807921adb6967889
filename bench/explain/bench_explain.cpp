// Building the explanation index and scanning terms.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "explain/index.h"
#include "explain/term_links.h"
#include "core/session.h"

namespace {

// 3000 term documents with Japanese titles: 1500 installed beside the
// program, 1500 on the content root.
struct IndexFixture
{
    // The temporary folder holds both trees; the fixture is a function-local static, so the files
    // are made once and stay until the program ends.
    QTemporaryDir tmp;
    Session session;
    IndexFixture()
    {
        session.paths.programDir = tmp.path() + "/prog";
        session.paths.contentRoot = tmp.path() + "/cd";
        QDir().mkpath(session.paths.programDir + "/Zelfile");
        QDir().mkpath(session.paths.contentRoot + "/ZELFILE");
        const QString kana =
                QString::fromUtf8("あいうえおかきくけこさしすせそたちつてとなにぬねの");
        for (int i = 0; i < 3000; ++i) {
            const QString file = QStringLiteral("T%1.rtf").arg(i, 4, 10, QLatin1Char('0'));
            QString title;
            // The title spells i in base kana.size() (25), least significant digit first, padded
            // to at least three characters: 0 gives あああ and 26 gives いいあ.
            for (int n = i; title.size() < 3 || n > 0; n /= kana.size())
                title.append(kana.at(n % kana.size()));
            title += QString::fromUtf8("の定理.rtf");
            session.explanations.rows[size_t(i)] = {title, file};
            // Rows 0 to 1499 get their file under the program's Zelfile folder and rows 1500 to
            // 2999 under the content root's ZELFILE folder.
            touch((i < 1500 ? session.paths.programDir + "/Zelfile/"
                            : session.paths.contentRoot + "/ZELFILE/") +
                  file);
        }
        // The count is set after every row is filled.
        session.explanations.count = 3000;
    }
    static void touch(const QString &path)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("{\\rtf1 }");
    }
};

IndexFixture &fixture()
{
    static IndexFixture f;
    return f;
}

void BM_BuildIndex3000(benchmark::State &state)
{
    IndexFixture &f = fixture();
    for (auto _ : state) {
        IndexBuild index;
        buildExplanationIndex(
                f.session, [] { return true; }, &index);
        benchmark::DoNotOptimize(index.items.size());
        // One item is expected per row of the 3000.
        if (index.items.size() != 3000)
            state.SkipWithError("wrong item count");
    }
}
BENCHMARK(BM_BuildIndex3000)->Unit(benchmark::kMillisecond);

void BM_TermScan(benchmark::State &state)
{
    TextWindow w;
    // The text is 50 ideographs from U+4E00; positions 10 to 27 carry the link colour, so the scan
    // at position 20 starts inside that run.
    for (int i = 0; i < 50; ++i) {
        w.text.append(QChar(0x4e00 + i));
        w.colours.append(i >= 10 && i < 28 ? kLinkColour : 0);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(scanTerm(w, 20, true).length);
}
BENCHMARK(BM_TermScan);

} // namespace

BENCHMARK_MAIN();
