#pragma once
// How one level of an answer groups its cells, as the box's layout reads
// them: shared by the value check and every reader that spells an answer
// out. Works on any cell with `symbol`, `level` and `inRoot`.
#include "answer/answer_cell.h"

#include <QStringView>
#include <span>

// A fraction on the normal line: the run of denominator cells from its
// start, then the run of numerator cells right after it. Either run may be
// empty; both are, when the first cell is in neither part.
struct FractionRuns
{
    size_t numeratorBegin = 0; // end of the denominator run
    size_t end = 0;            // end of the numerator run
};

template<typename CellType>
FractionRuns fractionRuns(std::span<const CellType> cells, size_t begin)
{
    size_t j = begin;
    while (j < cells.size() && cells[j].level == CellLevel::Denominator)
        ++j;
    size_t k = j;
    while (k < cells.size() && cells[k].level == CellLevel::Numerator)
        ++k;
    return {j, k};
}

// The end of what the root sign at `sign` covers: the cells under the root
// up to the next root sign.
template<typename CellType>
size_t rootRunEnd(std::span<const CellType> cells, size_t sign)
{
    size_t j = sign + 1;
    while (j < cells.size() && cells[j].inRoot && QStringView(cells[j].symbol) != u"√")
        ++j;
    return j;
}
