#pragma once
// An answer written on one line of text, as a teacher types it:
//   cells in order, the stored comma "|" written ",";
//   a fraction as (numerator)/(denominator), without parentheses around a
//   part that is one number or one letter;
//   an exponent as "^" and the exponent, in parentheses when it is more than
//   one number or letter;
//   a square root as "√" and its radicand, in parentheses likewise.
// Examples: cn, c(m+n), √33, 8√2, (3√7)/2, 3/2√7, x^2, 2.
#include "answer/answer_cell.h"

#include <QString>
#include <span>

QString linearText(std::span<const AnswerCell> cells);

// True for one number ("12", "2.5") or one letter ("x", "π").
bool isSingleTerm(const QString &text);
