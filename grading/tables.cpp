#include "grading/tables.h"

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
    return a > kMaxAlternatives ? kMaxAlternatives : int(a);
}
