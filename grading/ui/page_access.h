#pragma once
// What the problem page offers a pupil who works without the mouse or reads
// it with a screen reader: which problem (hot spot) each answer box belongs
// to. A table beside the page's layout, so that a page description can carry
// it with the places.
#include "grading/ui/page_layout.h"

#include <array>

// The hot spot of each box's problem: boxes 1-3 answer the proof (1), boxes
// 4-8 the figures ① to ⑤.
inline constexpr std::array<int, kPageBoxCount> kBoxProblem = {0, 0, 0, 1, 2, 3, 4, 5};
