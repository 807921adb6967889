// libFuzzer target for the page-file reader: any byte sequence must give a
// page or a list of problems, without a crash, a hang or undefined
// behaviour, and never more than the bounds the programs' tables hold.
#include "grading/page_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
            QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const PageReadResult r = readPageDescription(bytes);
    const PageDescription &p = r.page;
    if (r.problems.size() > kMaxPageProblems || p.boxes.size() > size_t(kMaxPageBoxes) ||
        p.texts.size() > size_t(kMaxPageTexts) || p.figures.size() > size_t(kMaxPageFigures) ||
        p.formulas.size() > size_t(kMaxPageFigures) || p.hotSpots.size() > size_t(kMaxPageHotSpots))
        __builtin_trap();
    for (const PageBox &b : p.boxes) {
        if (b.answers.size() > size_t(kMaxPageAlternatives) ||
            b.tests.size() > size_t(kMaxBoxTests))
            __builtin_trap();
        for (const CellNotation &a : b.answers) {
            if (a.cells.empty() || a.cells.size() > size_t(kMaxPageAnswerCells))
                __builtin_trap();
            // what the notation reads back as is read the same again
            std::vector<AnswerCell> again;
            int at = 0;
            if (!parseCellNotation(cellNotation(a.cells), again, &at).isEmpty() ||
                again.size() != a.cells.size())
                __builtin_trap();
        }
    }
    for (const PageFigure &f : p.figures) {
        if (f.shapes.size() > size_t(kMaxFigureShapes) ||
            f.points.size() > size_t(kMaxFigurePoints))
            __builtin_trap();
        for (const FigureShape &s : f.shapes)
            for (int i : s.points)
                if (i < 0 || size_t(i) >= f.points.size())
                    __builtin_trap();
    }
    return 0;
}
