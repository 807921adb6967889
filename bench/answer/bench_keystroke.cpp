// One keystroke in an answer box: the "5" key (insertSymbol) + layoutBox + drawBox, with
// the box already holding n - 1 cells, so that the keystroke writes cell n.
// Three measures: a surface that draws nothing (the editor's own work), the
// on-screen answer box keeping the strokes, and the same box painted: the
// keystroke and then the widget's paint into the window's pixels (what a
// pupil waits for: the events the keystroke left are handled, so the box
// paints what it asked to paint, into the backing store, and flushes), at
// the screen's scale (QT_SCALE_FACTOR=2 for 2x). Between the timed
// keystrokes the painted box takes the cell back and is painted again.
// Run: QT_QPA_PLATFORM=offscreen build/bin/answer_bench
//      QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 build/bin/answer_bench
#include "answer/keypad_keys.h"
#include "answer/ui/answer_box_widget.h"
#include "../common/offscreen.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

struct NullSurface : AnswerSurface
{
    int ops = 0;
    void clear() override { ops = 0; }
    void setFont(const QString &, bool, int) override { }
    void setDrawColour(quint32) override { }
    void drawText(double, double, const QString &) override { ++ops; }
    void drawLine(double, double, double, double, quint32) override { ++ops; }
    bool isVisible() const override { return true; }
    void takeFocus() override { }
};

// A mixed answer: letters, an exponent, symbols and a fraction in a row.
QList<StoredCell> prefill(int n)
{
    static const StoredCell pattern[] = {
            {"2", CellLevel::Normal, false, false},      {"x", CellLevel::Normal, false, false},
            {"2", CellLevel::Normal, true, false},       {"+", CellLevel::Normal, false, false},
            {"3", CellLevel::Denominator, false, false}, {"1", CellLevel::Numerator, false, false},
            {"×", CellLevel::Normal, false, false},
    };
    QList<StoredCell> cells;
    for (int i = 0; i < n; ++i)
        cells.append(pattern[i % 7]);
    return cells;
}

void keystroke(benchmark::State &st, AnswerSurface *surface, QWidget *painted = nullptr)
{
    const int n = int(st.range(0));
    ScriptedMessageBoxes msgs;
    AnswerEditor ed(EditorVariant::drillbook(), msgs);
    ed.setCurrentPage(1);
    ed.activate();
    ed.setSurface(1, 0, surface);
    ed.initBox(1, 0, 3012, 855);
    ed.restoreCells(1, 0, prefill(n - 1));
    ed.layoutAndDraw(1, 0);
    const AnswerBox &bx = ed.current();
    for (auto _ : st) {
        pressKeypadKey(ed, QStringLiteral("5"));
        if (painted)
            QCoreApplication::processEvents(); // the box's paint and the flush
        benchmark::DoNotOptimize(bx.cells[n - 1].x);
        if (!painted) {
            ed.setLengthAndCursor(1, 0, n - 1, n - 1); // take the cell back without a new layout
            continue;
        }
        // the box as it was before the keystroke, on the screen too
        st.PauseTiming();
        ed.setLengthAndCursor(1, 0, n - 1, n - 1);
        ed.layoutAndDraw(1, 0);
        QCoreApplication::processEvents();
        st.ResumeTiming();
    }
    if (!msgs.shown.isEmpty())
        st.SkipWithError("the editor refused the keystroke");
}

void BM_KeystrokeNullSurface(benchmark::State &st)
{
    NullSurface s;
    keystroke(st, &s);
}

void BM_KeystrokeAnswerBoxWidget(benchmark::State &st)
{
    AnswerBoxWidget w;
    w.setBoxSizeTwips(3012, 855);
    w.show();
    keystroke(st, &w);
}

// The keystroke until the box's pixels are painted.
void BM_KeystrokePainted(benchmark::State &st)
{
    AnswerBoxWidget w;
    w.setBoxSizeTwips(3012, 855);
    w.show();
    QCoreApplication::processEvents(); // the first paint, before the timing
    keystroke(st, &w, &w);
    st.counters["dpr"] = w.devicePixelRatioF();
}

} // namespace

BENCHMARK(BM_KeystrokePainted)->Arg(1)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeNullSurface)->Arg(1)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeAnswerBoxWidget)->Arg(1)->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    preferOffscreenPlatform();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
