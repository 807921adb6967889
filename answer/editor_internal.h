#pragma once
// Helpers shared by the source files of AnswerEditor (editor.cpp,
// editor_layout.cpp, editor_drawing.cpp). Not part of the editor's interface:
// include it from those files only.
#include "answer/answer_cell.h"

#include <QString>
#include <cmath>

namespace editor_internal {

inline const QString kRoot = QStringLiteral("√");

// Nearest integer, halves to the even neighbour.
inline int roundEven(double v)
{
    return int(std::nearbyint(v));
}

// Vertical layout in box units (y downwards, 0 in the middle of the box):
// the top of a cell or caret on each writing level. The normal line's top
// is the box's own baseY.
constexpr int kDenominatorY = 12;
constexpr int kNumeratorY = -57;
constexpr int kExponentRaise = 5;   // an exponent stands this much higher
constexpr int kLevelHeight = 50;    // height of a cell or caret on a level
constexpr int kExponentHeight = 32; // height of an exponent cell or caret
constexpr int kExponentWidth = 16;
constexpr int kFractionGap = 8; // space after a fraction on the normal line

} // namespace editor_internal
