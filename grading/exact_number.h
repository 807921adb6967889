#pragma once
// Exact numbers for the value check: rationals with 64-bit parts and sums of
// rational multiples of square roots of square-free integers
// (3 + 2√2 - √6/5). Every operation checks its bounds and reports failure
// instead of overflowing: numerators, denominators and radicands stay within
// kMaxMagnitude, a sum holds at most kMaxTerms terms.
#include <QtGlobal>

#include <optional>
#include <vector>

namespace exact {

inline constexpr qint64 kMaxMagnitude = 1'000'000'000'000'000'000; // 10^18
inline constexpr int kMaxTerms = 32;
inline constexpr int kMaxPower = 64; // |n| of an integer exponent

struct Rational
{
    qint64 num = 0;
    qint64 den = 1; // > 0, gcd(num, den) = 1

    bool isZero() const { return num == 0; }
    bool isInteger() const { return den == 1; }
    friend bool operator==(const Rational &, const Rational &) = default;
};

std::optional<Rational> makeRational(__int128 num, __int128 den);
std::optional<Rational> add(Rational a, Rational b);
std::optional<Rational> multiply(Rational a, Rational b);
std::optional<Rational> inverse(Rational a);
Rational negate(Rational a);

// coefficient × √radicand, radicand square-free (1 for a rational term).
struct Term
{
    quint64 radicand = 1;
    Rational coefficient;
    friend bool operator==(const Term &, const Term &) = default;
};

// A sum of terms with distinct radicands in rising order and no zero
// coefficient: the one written form of its value (square roots of distinct
// square-free integers are linearly independent), so equal values compare
// equal.
class Surd
{
public:
    Surd() = default;
    static Surd fromRational(Rational r);

    const std::vector<Term> &terms() const { return m_terms; }
    bool isZero() const { return m_terms.empty(); }
    // The value as a rational when it has no root part.
    std::optional<Rational> rational() const;

    friend bool operator==(const Surd &, const Surd &) = default;

    friend std::optional<Surd> add(const Surd &a, const Surd &b);
    friend std::optional<Surd> multiply(const Surd &a, const Surd &b);
    friend Surd negate(const Surd &a);
    friend std::optional<Surd> inverse(const Surd &a);
    // a^n for an integer n, |n| <= kMaxPower; 0^0 and 0^-n fail.
    friend std::optional<Surd> power(const Surd &a, qint64 n);
    // √a for a rational a >= 0; other values fail.
    friend std::optional<Surd> squareRoot(const Surd &a);

private:
    static std::optional<Surd> fromTerms(std::vector<Term> terms);
    std::vector<Term> m_terms;
};

// n = square² × squareFree with squareFree square-free. Fails (nullopt) when
// n has a part beyond what trial division up to 10^4 can settle (it may then
// hold three or more large prime factors).
struct SquareSplit
{
    quint64 square = 1;
    quint64 squareFree = 1;
};
std::optional<SquareSplit> splitSquare(quint64 n);

} // namespace exact
