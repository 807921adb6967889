/*
 * Bounds checks and lookups for the fixed-size grading tables. Each accessor checks or clamps its
 * index before touching an array, so an out-of-range index reads as zero or as an empty set of
 * alternatives and never reaches outside the array.
 */
#include "grading/tables.h"

#include <algorithm>

bool validStatusIndex(int page, int box)
{
    return page >= 0 && page < kStatusPages && box >= 0 && box < kPageBoxes;
}

bool validNumberIndex(int page, int box)
{
    return page >= 0 && page < kGradingPages && box >= 0 && box < kPageBoxes;
}

int usableAlternatives(const GradingState &state, int page, int box)
{
    if (!validStatusIndex(page, box))
        return 0;
    const qint32 a = state.boxStatus[page][box].alternatives;
    if (a < 0)
        return 0;
    // A stored count of 30 gives 24 and a count of -1 gives 0, so a loop over the result stays
    // inside the 24 alternative slots.
    return a > kMaxAlternatives ? kMaxAlternatives : int(a);
}

CorrectAnswerTable::Alternatives &CorrectAnswerTable::edit(int b)
{
    // The index is clamped, not rejected: edit(-3) returns box 0 and edit(40) returns box 30.
    std::unique_ptr<Alternatives> &slot = m_boxes[size_t(std::clamp(b, 0, kPageBoxes - 1))];
    if (!slot)
        slot = std::make_unique<Alternatives>();
    return *slot;
}

const CorrectAnswerTable::Alternatives &CorrectAnswerTable::box(int b) const
{
    // Reads of boxes that were never edited return this shared empty set, so they allocate
    // nothing.
    static const Alternatives kNone{};
    if (b < 0 || b >= kPageBoxes || !m_boxes[size_t(b)])
        return kNone;
    return *m_boxes[size_t(b)];
}

void CorrectAnswerTable::clear()
{
    for (std::unique_ptr<Alternatives> &slot : m_boxes)
        slot.reset();
}
