#pragma once
// The value check: is an answer equal in value to another, whatever its
// form? "√8" and "2√2", "6/√2" and "3√2", "c(m+n)" and "cm+cn" are; "√34"
// and "√33" are not. It never decides the mark (that stays cell for cell,
// checking.h); it tells the pupil and the teacher that an answer which was
// not accepted has the right value in another form.
//
// An answer is read as the editor lays it out: numbers (digits with at most
// one decimal point), letters (any one-letter symbol, "π" included), "+",
// "-", "×", "÷", brackets "()", "{}", "[]", fractions (denominator cells,
// then numerator cells), square roots (a "√" cell and the cells under it),
// integer exponents (raised cells after their base), and side by side
// written products ("3√7", "c(m+n)", "3/2√7"). A product written side by
// side binds before "×" and "÷" ("a÷2b" is a÷(2b)). Parts separated by "=",
// "<", ">", "≦", "≧" or "," are read one by one; two answers then need the
// same separators in the same order and equal parts.
//
// Values are exact: sums of rational multiples of square roots of
// square-free integers (exact_number.h). Letters are given fixed positive
// rational values at kValuePoints points; two answers are equal in value
// when they are equal at every point. Anything else (an unbalanced bracket,
// a symbol without a value such as "±" or "∠", a root of a root sum, a
// division by zero, a number beyond the bounds) makes an answer unreadable,
// and an unreadable answer is equal in value to nothing.
#include "answer/answer_cell.h"
#include "grading/exact_number.h"
#include "grading/tables.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <span>
#include <vector>

inline constexpr int kValuePoints = 3;

// The value of a readable answer.
struct AnswerValue
{
    QString separators;              // the separators between its parts, in order
    std::vector<exact::Surd> values; // per part, kValuePoints values (one per point)
    friend bool operator==(const AnswerValue &, const AnswerValue &) = default;
};

// The value of an answer (at most kAnswerMaxLength cells); nullopt when it
// cannot be read.
std::optional<AnswerValue> valueOf(std::span<const AnswerCell> cells);
std::optional<AnswerValue> valueOf(const CorrectAlternative &alternative);
std::optional<AnswerValue> valueOf(std::span<const StoredCell> cells);

// Both answers readable and equal in value.
bool sameValue(std::span<const AnswerCell> a, std::span<const AnswerCell> b);

// The value of letter `letter` (its UTF-16 code) at point 0 .. kValuePoints-1.
exact::Rational letterValue(char16_t letter, int point);

// True when `answer` is readable and equal in value to one of the accepted
// answers of the box (loaded in `state`). Says nothing about the mark: an
// accepted answer is also equal in value to itself.
bool sameValueAsAccepted(const GradingState &state, int page, int box,
                         std::span<const AnswerCell> answer);

// What the pupil reads beside a box whose answer was not accepted but is
// equal in value to an accepted one.
inline const char *kSameValueNote = "値は合っています。問題の指示どおりの形（分母の有理化、√の中を"
                                    "できるだけ小さく）にしましょう。";
