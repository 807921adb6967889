/*
 * Exact arithmetic on rationals and on sums of rational multiples of square roots, each step
 * returning nothing instead of a value once a number would leave kMaxMagnitude. Rationals are kept
 * reduced with a positive denominator. A Surd holds terms sorted by square-free radicand with no
 * zero coefficients, so zero is the empty term list and equal values have equal terms. inverse
 * clears roots with conjugates over a coprime base, and squareRoot accepts only rational input.
 */
#include "grading/exact_number.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace exact {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

// Trial division settles a number completely below kTrialLimit³.
constexpr quint64 kTrialLimit = 10'000;
// Any m below this that has no prime factor up to kTrialLimit has at most two prime factors.
constexpr u128 kTrialSettled = u128(kTrialLimit) * kTrialLimit * kTrialLimit;
// Refinements of a coprime base before giving up (far above what a sum of
// kMaxTerms terms needs).
constexpr int kMaxRefinements = 4096;

u128 magnitude(i128 v)
{
    // 128-bit magnitude, so even the most negative qint64 widened to i128 negates without
    // overflow.
    return v < 0 ? u128(-v) : u128(v);
}

u128 gcd128(u128 a, u128 b)
{
    while (b != 0) {
        const u128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

bool withinBound(u128 v)
{
    return v <= u128(kMaxMagnitude);
}

quint64 isqrt(quint64 n)
{
    // The double estimate can be off by one either way for large n; the two loops correct it to
    // the exact floor.
    quint64 r = quint64(std::sqrt(double(n)));
    while (r > 0 && u128(r) * r > n)
        --r;
    while (u128(r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

} // namespace

std::optional<Rational> makeRational(i128 num, i128 den)
{
    if (den == 0)
        return std::nullopt;
    // The sign moves to the numerator: (4, -6) becomes (-4, 6), then gcd 2 reduces it to -2/3.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const u128 g = gcd128(magnitude(num), magnitude(den));
    if (g > 1) {
        num /= i128(g);
        den /= i128(g);
    }
    // The range check comes after reduction, so a large but reducible pair still fits.
    if (!withinBound(magnitude(num)) || !withinBound(magnitude(den)))
        return std::nullopt;
    return Rational{qint64(num), qint64(den)};
}

std::optional<Rational> add(Rational a, Rational b)
{
    const qint64 g = std::gcd(a.den, b.den);
    // Only the part of b.den coprime to a.den is multiplied in: 1/4 + 1/6 has g = 2, numerator 1·3
    // + 1·2 = 5, denominator 2·6, giving 5/12.
    const i128 num = i128(a.num) * (b.den / g) + i128(b.num) * (a.den / g);
    return makeRational(num, i128(a.den / g) * b.den);
}

std::optional<Rational> multiply(Rational a, Rational b)
{
    // Cross-cancel first (the denominators are positive, so neither gcd is 0).
    const qint64 g1 = std::gcd(a.num, b.den);
    // (2/3)·(9/4): g1 = gcd(2,4) = 2, g2 = gcd(9,3) = 3, giving (1·3)/(1·2) = 3/2 with small
    // intermediates.
    const qint64 g2 = std::gcd(b.num, a.den);
    return makeRational(i128(a.num / g1) * (b.num / g2), i128(a.den / g2) * (b.den / g1));
}

std::optional<Rational> inverse(Rational a)
{
    // A zero numerator becomes a zero denominator, so the inverse of zero is nothing.
    return makeRational(a.den, a.num);
}

Rational negate(Rational a)
{
    return Rational{-a.num, a.den};
}

std::optional<SquareSplit> splitSquare(quint64 n)
{
    SquareSplit out;
    if (n == 0)
        return SquareSplit{0, 1};
    quint64 m = n;
    quint64 d = 2;
    // d runs over 2, 3, 5, 7, 9 and on; odd composites divide nothing by then because their prime
    // factors are already removed.
    for (; d <= kTrialLimit && d * d <= m; d += (d == 2 ? 1 : 2)) {
        // 72: dividing out 4 and then 9 multiplies square by 2 and 3, and the leftover 2 goes to
        // squareFree, so 72 = 6²·2.
        while (m % (d * d) == 0) {
            m /= d * d;
            out.square *= d;
        }
        if (m % d == 0) {
            m /= d;
            out.squareFree *= d;
        }
    }
    if (d * d > m) { // m is 1 or a prime
        out.squareFree *= m;
        return out;
    }
    // No prime factor of m is at most kTrialLimit: below kTrialLimit³ it has
    // at most two, so it is a prime, a product of two primes or a square.
    if (u128(m) >= kTrialSettled)
        return std::nullopt;
    const quint64 r = isqrt(m);
    // A square of a prime joins the square part; a prime or a product of two distinct primes stays
    // square-free.
    if (r * r == m)
        out.square *= r;
    else
        out.squareFree *= m;
    return out;
}

Surd Surd::fromRational(Rational r)
{
    Surd s;
    // Zero becomes the empty term list, keeping one form for zero.
    if (!r.isZero())
        s.m_terms.push_back(Term{1, r});
    return s;
}

std::optional<Rational> Surd::rational() const
{
    if (m_terms.empty())
        return Rational{};
    // Only a single term with radicand 1 is rational; any other term is a real root.
    if (m_terms.size() == 1 && m_terms.front().radicand == 1)
        return m_terms.front().coefficient;
    return std::nullopt;
}

std::optional<Surd> Surd::fromTerms(std::vector<Term> terms)
{
    std::sort(terms.begin(), terms.end(),
              [](const Term &a, const Term &b) { return a.radicand < b.radicand; });
    Surd out;
    for (const Term &t : terms) {
        // Sorting puts equal radicands side by side, so each merge only looks at the last kept
        // term; a sum of zero drops the term.
        if (!out.m_terms.empty() && out.m_terms.back().radicand == t.radicand) {
            const std::optional<Rational> sum = add(out.m_terms.back().coefficient, t.coefficient);
            if (!sum)
                return std::nullopt;
            out.m_terms.back().coefficient = *sum;
            if (sum->isZero())
                out.m_terms.pop_back();
        } else if (!t.coefficient.isZero()) {
            out.m_terms.push_back(t);
        }
    }
    // The limit is checked after merging, so terms that cancel do not count against it.
    if (qsizetype(out.m_terms.size()) > kMaxTerms)
        return std::nullopt;
    return out;
}

std::optional<Surd> add(const Surd &a, const Surd &b)
{
    std::vector<Term> terms = a.m_terms;
    terms.insert(terms.end(), b.m_terms.begin(), b.m_terms.end());
    return Surd::fromTerms(std::move(terms));
}

Surd negate(const Surd &a)
{
    Surd out = a;
    for (Term &t : out.m_terms)
        t.coefficient = negate(t.coefficient);
    return out;
}

std::optional<Surd> multiply(const Surd &a, const Surd &b)
{
    std::vector<Term> terms;
    terms.reserve(a.m_terms.size() * b.m_terms.size());
    for (const Term &x : a.m_terms) {
        for (const Term &y : b.m_terms) {
            // √r·√s = g·√((r/g)(s/g)) with g = gcd(r, s); both square-free,
            // so the new radicand is square-free too.
            const quint64 g = std::gcd(x.radicand, y.radicand);
            // √6·√10: g = 2, radicand 3·5 = 15, coefficient times 2, giving 2√15.
            const u128 radicand = u128(x.radicand / g) * (y.radicand / g);
            if (!withinBound(radicand))
                return std::nullopt;
            std::optional<Rational> c = multiply(x.coefficient, y.coefficient);
            if (c && g > 1)
                c = multiply(*c, Rational{qint64(g), 1});
            if (!c)
                return std::nullopt;
            terms.push_back(Term{quint64(radicand), *c});
        }
    }
    return Surd::fromTerms(std::move(terms));
}

namespace {

// Pairwise coprime numbers > 1 of which every radicand of `s` is a product.
std::optional<std::vector<quint64>> coprimeBase(const Surd &s)
{
    std::vector<quint64> base;
    for (const Term &t : s.terms()) {
        if (t.radicand > 1)
            base.push_back(t.radicand);
    }
    // Each round splits one pair with a common factor: radicands 6 and 10 give g 2, x 3, y 5, and
    // the next round finds {2, 3, 5} coprime.
    for (int round = 0; round < kMaxRefinements; ++round) {
        std::sort(base.begin(), base.end());
        base.erase(std::unique(base.begin(), base.end()), base.end());
        bool refined = false;
        for (size_t i = 0; i < base.size() && !refined; ++i) {
            for (size_t j = i + 1; j < base.size() && !refined; ++j) {
                const quint64 g = std::gcd(base[i], base[j]);
                if (g == 1)
                    continue;
                const quint64 x = base[i] / g, y = base[j] / g;
                base.erase(base.begin() + qsizetype(j));
                base.erase(base.begin() + qsizetype(i));
                for (quint64 v : {g, x, y}) {
                    if (v > 1)
                        base.push_back(v);
                }
                refined = true;
            }
        }
        if (!refined)
            return base;
    }
    return std::nullopt;
}

} // namespace

std::optional<Surd> inverse(const Surd &a)
{
    if (a.isZero())
        return std::nullopt;
    // Multiplying by the conjugate that turns the sign of √b (b from a
    // coprime base, so that this is a field automorphism) removes every
    // root of b; after all of them the value is rational.
    const std::optional<std::vector<quint64>> base = coprimeBase(a);
    if (!base)
        return std::nullopt;
    Surd rest = a;
    Surd factor = Surd::fromRational(Rational{1, 1});
    // For 1 + √2 the base is {2}: the conjugate is 1 − √2, rest becomes −1, factor 1 − √2, and the
    // result is −1 + √2.
    for (quint64 b : *base) {
        Surd conjugate = rest;
        bool found = false;
        for (Term &t : conjugate.m_terms) {
            if (t.radicand % b == 0) {
                t.coefficient = negate(t.coefficient);
                found = true;
            }
        }
        // A base element dividing no remaining radicand needs no conjugate.
        if (!found)
            continue;
        std::optional<Surd> r = multiply(rest, conjugate);
        std::optional<Surd> f = multiply(factor, conjugate);
        if (!r || !f)
            return std::nullopt;
        rest = std::move(*r);
        factor = std::move(*f);
    }
    const std::optional<Rational> q = rest.rational();
    if (!q || q->isZero())
        return std::nullopt;
    const std::optional<Rational> qi = inverse(*q);
    if (!qi)
        return std::nullopt;
    return multiply(factor, Surd::fromRational(*qi));
}

std::optional<Surd> power(const Surd &a, qint64 n)
{
    if (n < -kMaxPower || n > kMaxPower)
        return std::nullopt;
    // Zero to the power 0 gives nothing; any other value gives 1.
    if (n == 0)
        return a.isZero() ? std::nullopt : std::optional(Surd::fromRational(Rational{1, 1}));
    std::optional<Surd> base = a;
    if (n < 0) {
        base = inverse(a);
        n = -n;
    }
    std::optional<Surd> result = Surd::fromRational(Rational{1, 1});
    // Square-and-multiply: n = 5 multiplies in base and base⁴ while squaring base twice.
    while (base && result) {
        if (n & 1)
            result = multiply(*result, *base);
        n >>= 1;
        if (n == 0 || !result)
            break;
        base = multiply(*base, *base);
    }
    // A failed squaring, or a failed inverse for negative n, ends with nothing.
    if (!base)
        return std::nullopt;
    return result;
}

std::optional<Surd> squareRoot(const Surd &a)
{
    const std::optional<Rational> q = a.rational();
    // Only non-negative rationals have a root here; a surd or a negative gives nothing.
    if (!q || q->num < 0)
        return std::nullopt;
    if (q->isZero())
        return Surd{};
    // √(p/q) = √(p·q) / q
    const u128 n = u128(q->num) * u128(q->den);
    if (!withinBound(n))
        return std::nullopt;
    const std::optional<SquareSplit> split = splitSquare(quint64(n));
    if (!split)
        return std::nullopt;
    // √(3/4): n = 3·4 = 12 = 2²·3, coefficient 2/4 reduces to 1/2, giving (1/2)√3.
    const std::optional<Rational> c = makeRational(i128(split->square), i128(q->den));
    if (!c)
        return std::nullopt;
    Surd out;
    out.m_terms.push_back(Term{split->squareFree, *c});
    return out;
}

} // namespace exact
