// Speed of a problem page described by a file: what the pupil waits for when
// the page is built (the file read, its texts laid out, its widgets made and
// the whole page painted once), beside the paint alone of the same page (the
// floor: what a page compiled into the program also costs).
//   bench_pages [--benchmark_filter=...]
#include "grading/page_file.h"
#include "grading/ui/page_widgets.h"
#include "platform/app_setup_ui.h"
#include "../common/offscreen.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

const QString kPageFile = QStringLiteral(ZEL_PAGE_FILE);

QImage paint(QWidget &page)
{
    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    page.render(&image);
    return image;
}

// Reading and checking the file only.
void BM_ReadPageFile(benchmark::State &state)
{
    for (auto _ : state) {
        const PageReadResult r = readPageFile(kPageFile);
        if (!r.ok())
            state.SkipWithError("the page file has problems");
        benchmark::DoNotOptimize(r.page.boxes.size());
    }
}
BENCHMARK(BM_ReadPageFile)->Unit(benchmark::kMillisecond);

// Read, lay out (texts, figures, boxes, marks, hot spots as widgets) and paint.
void BM_ReadLayOutAndPaintPage(benchmark::State &state)
{
    for (auto _ : state) {
        const PageReadResult r = readPageFile(kPageFile);
        PagePreview page(r.page);
        benchmark::DoNotOptimize(paint(page).constBits());
    }
}
BENCHMARK(BM_ReadLayOutAndPaintPage)->Unit(benchmark::kMillisecond);

// The floor: the same page built once, painted again.
void BM_PaintPageOnly(benchmark::State &state)
{
    const PageReadResult r = readPageFile(kPageFile);
    PagePreview page(r.page);
    paint(page);
    for (auto _ : state)
        benchmark::DoNotOptimize(paint(page).constBits());
}
BENCHMARK(BM_PaintPageOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    preferOffscreenPlatform();
    QApplication app(argc, argv);
    installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
