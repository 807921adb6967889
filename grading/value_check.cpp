/*
 * Turns an answer's cells into exact values and compares answers by value rather than by form.
 * Answer cells, stored cells and accepted alternatives are first copied into one `Cell` view by
 * `cellViews`, so all three take the same path. `tokenize` turns fractions, roots and raised runs
 * into bracket-like tokens, and an `Evaluator` then parses those tokens into one `Surd` per part.
 * An answer with letters is evaluated once for each of the `kValuePoints` points, each letter
 * taking its `letterValue` there. The resulting `AnswerValue`s are compared whole, so the
 * separators and every part at every point must match.
 */
#include "grading/value_check.h"

#include "grading/cell_runs.h"

#include <QStringView>

using exact::Rational;
using exact::Surd;

namespace {

// Nested brackets, fractions, roots and exponents of one answer stay far
// below this; it only keeps a damaged record from recursing deeply.
constexpr int kMaxDepth = 64;
// Digits of one number: below 10^18, the bound of exact numbers.
constexpr int kMaxDigits = 18;

// A common view of one cell. `symbol` points into the source cell's string, so the source cells
// must outlive the views built from them.
struct Cell
{
    QStringView symbol;
    CellLevel level = CellLevel::None;
    bool exponent = false;
    bool inRoot = false;
};

// Works for any cell type that has `symbol`, `level`, `exponent` and `inRoot` members. `inRoot` is
// copied into the view, though `tokenize` reads roots from the "√" cells themselves.
template<typename CellType>
std::vector<Cell> cellViews(std::span<const CellType> cells)
{
    std::vector<Cell> out;
    out.reserve(cells.size());
    for (const CellType &c : cells)
        out.push_back(Cell{QStringView(c.symbol), c.level, c.exponent, c.inRoot});
    return out;
}

enum class Kind {
    Number,
    Letter,
    Plus,
    Minus,
    Times,
    Divide,
    Open,
    Close,
    FractionOpen, // numerator follows
    FractionBar,  // denominator follows
    FractionClose,
    RootOpen,
    RootClose,
    PowerOpen,
    PowerClose,
    Separator,
    Unknown
};

struct Token
{
    Kind kind = Kind::Unknown;
    QString text; // a number's digits, a letter, a bracket or a separator
};

using Tokens = std::vector<Token>;
const QString kRootSign = QStringLiteral("√");

// Adds one symbol's token to `out`. A symbol of more than one character, or a character not listed
// below, ends up as `Kind::Unknown`, which makes `valueOfCells` reject the whole answer.
void symbolToken(QStringView symbol, Tokens &out)
{
    if (symbol.size() != 1) {
        out.push_back(Token{Kind::Unknown, {}});
        return;
    }
    const QChar ch = symbol.front();
    if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.')) {
        // Adjacent digits and points join into one Number token: "1", "2", ".", "5" give "12.5".
        // Whether the points are placed sensibly is left to `numberValue`.
        if (!out.empty() && out.back().kind == Kind::Number)
            out.back().text += ch;
        else
            out.push_back(Token{Kind::Number, QString(ch)});
        return;
    }
    if (ch.isLetter()) {
        out.push_back(Token{Kind::Letter, QString(ch)});
        return;
    }
    static const QString kSeparators = QStringLiteral("=<>≦≧|");
    Kind kind = Kind::Unknown;
    switch (ch.unicode()) {
    case u'+':
        kind = Kind::Plus;
        break;
    case u'-':
        kind = Kind::Minus;
        break;
    case u'×':
        kind = Kind::Times;
        break;
    case u'÷':
        kind = Kind::Divide;
        break;
    case u'(':
    case u'{':
    case u'[':
        kind = Kind::Open;
        break;
    case u')':
    case u'}':
    case u']':
        kind = Kind::Close;
        break;
    default:
        if (kSeparators.contains(ch))
            kind = Kind::Separator;
    }
    out.push_back(Token{kind, QString(ch)});
}

// One level of an answer, as the layout reads it: on the normal line
// (fractions == true) a run of denominator cells and the numerator cells after
// it form a fraction; inside a fraction's part the positions play no role.
// A "√" covers the cells under the root up to the next "√"; raised cells
// form an exponent (inside an exponent the flags play no role).
void tokenize(std::span<const Cell> cells, bool fractions, bool inExponent, Tokens &out)
{
    size_t i = 0;
    const size_t n = cells.size();
    while (i < n) {
        const Cell &c = cells[i];
        if (fractions && c.level != CellLevel::Normal) {
            // On the normal line, cells `i`..`j` are the denominator and `j`..`k` the numerator.
            // `k == i` means no fraction could be formed there, and the Unknown token makes the
            // answer unreadable.
            const auto [j, k] = fractionRuns(cells, i);
            if (k == i) {
                out.push_back(Token{Kind::Unknown, {}});
                ++i;
                continue;
            }
            out.push_back(Token{Kind::FractionOpen, {}});
            // The numerator is emitted before the bar and the denominator after it, although the
            // cells lie the other way round, so the evaluator can read the tokens as numerator
            // over denominator.
            tokenize(cells.subspan(j, k - j), false, inExponent, out);
            out.push_back(Token{Kind::FractionBar, {}});
            tokenize(cells.subspan(i, j - i), false, inExponent, out);
            out.push_back(Token{Kind::FractionClose, {}});
            i = k;
        } else if (c.symbol == kRootSign) {
            const size_t j = rootRunEnd(cells, i);
            out.push_back(Token{Kind::RootOpen, {}});
            // The "√" cell itself is skipped, and `fractions` is passed on unchanged so that a
            // fraction can stand under a root.
            tokenize(cells.subspan(i + 1, j - i - 1), fractions, inExponent, out);
            out.push_back(Token{Kind::RootClose, {}});
            i = j;
        } else if (!inExponent && c.exponent) {
            // The raised run ends at the first cell that is not raised or, on the normal line, at
            // a cell belonging to a fraction, so that fraction keeps its own cells. Inside the run
            // `inExponent` is true, so raised cells there are read as plain symbols rather than as
            // a nested exponent.
            size_t j = i;
            while (j < n && cells[j].exponent &&
                   (!fractions || cells[j].level == CellLevel::Normal))
                ++j;
            out.push_back(Token{Kind::PowerOpen, {}});
            tokenize(cells.subspan(i, j - i), fractions, true, out);
            out.push_back(Token{Kind::PowerClose, {}});
            i = j;
        } else {
            symbolToken(c.symbol, out);
            ++i;
        }
    }
}

// Rejects a leading or trailing point and a second point. "12.5" gives numerator 125 and
// denominator 10. At most 18 digits are allowed, so `num` stays below 10^18 and cannot overflow
// `qint64`.
std::optional<Rational> numberValue(const QString &text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point == 0 || point == text.size() - 1 || text.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    const int digits = int(text.size()) - (point >= 0 ? 1 : 0);
    if (digits > kMaxDigits)
        return std::nullopt;
    qint64 num = 0;
    qint64 den = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == point)
            continue;
        num = num * 10 + (text.at(i).unicode() - u'0');
        if (point >= 0 && i > point)
            den *= 10;
    }
    return exact::makeRational(num, den);
}

// These are the tokens that `product` treats as the start of a factor written side by side. Signs
// are not among them, so "3-2" is read as a subtraction.
bool startsFactor(Kind k)
{
    return k == Kind::Number || k == Kind::Letter || k == Kind::Open || k == Kind::FractionOpen ||
           k == Kind::RootOpen;
}

// Brackets match by their position in the two lists, so "(" pairs only with ")". The `>= 0` test
// rejects an opening text that is in neither list.
bool matchingBrackets(const QString &open, const QString &close)
{
    static const QString kOpen = QStringLiteral("({[");
    static const QString kClose = QStringLiteral(")}]");
    return kOpen.indexOf(open) >= 0 && kOpen.indexOf(open) == kClose.indexOf(close);
}

// Reads the tokens at one point (letters take their values there).
class Evaluator
{
public:
    // Holds the tokens by reference, so they must outlive the evaluator. `point` selects which
    // values the letters take.
    Evaluator(const Tokens &tokens, int point) : m_tokens(tokens), m_point(point) { }

    // The parts between the separators; false when the answer is unreadable.
    bool parts(std::vector<Surd> &values, QString &separators)
    {
        // Each expression stops at the first token it cannot continue with. Only a separator may
        // follow it, so a stray close bracket makes the answer unreadable.
        for (;;) {
            std::optional<Surd> v = expression();
            if (!v)
                return false;
            values.push_back(std::move(*v));
            if (atEnd())
                return true;
            if (peek() != Kind::Separator)
                return false;
            separators += m_tokens[m_pos++].text;
        }
    }

private:
    bool atEnd() const { return m_pos >= m_tokens.size(); }
    Kind peek() const { return atEnd() ? Kind::Unknown : m_tokens[m_pos].kind; }
    bool accept(Kind k)
    {
        if (peek() != k)
            return false;
        ++m_pos;
        return true;
    }

    // [+|-] term {(+|-) term}
    std::optional<Surd> expression()
    {
        // `m_depth` counts the expressions currently open on the call stack, and it rises with
        // every bracket, fraction, root and exponent. This bounds the recursion at `kMaxDepth`.
        if (++m_depth > kMaxDepth)
            return std::nullopt;
        // A sign is accepted only at the start of an expression, and a leading "-" negates the
        // first term only: "-2+3" gives 1.
        const bool negative = accept(Kind::Minus);
        if (!negative)
            accept(Kind::Plus);
        std::optional<Surd> v = term();
        if (v && negative)
            v = negate(*v);
        while (v && (peek() == Kind::Plus || peek() == Kind::Minus)) {
            const bool minus = m_tokens[m_pos++].kind == Kind::Minus;
            std::optional<Surd> w = term();
            if (!w)
                return std::nullopt;
            v = add(*v, minus ? negate(*w) : *w);
        }
        --m_depth;
        return v;
    }

    // product {(×|÷) [+|-] product}
    std::optional<Surd> term()
    {
        std::optional<Surd> v = product();
        while (v && (peek() == Kind::Times || peek() == Kind::Divide)) {
            const bool divide = m_tokens[m_pos++].kind == Kind::Divide;
            // A sign written right after × or ÷ belongs to the product that follows it, so "6÷-2"
            // gives -3.
            const bool negative = accept(Kind::Minus);
            if (!negative)
                accept(Kind::Plus);
            std::optional<Surd> w = product();
            if (w && negative)
                w = negate(*w);
            // When `inverse` gives nothing (the header names division by zero), the whole term
            // fails.
            if (w && divide)
                w = inverse(*w);
            if (!w)
                return std::nullopt;
            v = multiply(*v, *w);
        }
        return v;
    }

    // factor {factor}: written side by side
    std::optional<Surd> product()
    {
        // `term` calls `product`, so factors written side by side bind before × and ÷. For
        // example, "a÷2b" divides `a` by 2b.
        std::optional<Surd> v = factor();
        while (v && startsFactor(peek())) {
            const std::optional<Surd> w = factor();
            if (!w)
                return std::nullopt;
            v = multiply(*v, *w);
        }
        return v;
    }

    // primary {exponent}
    std::optional<Surd> factor()
    {
        std::optional<Surd> v = primary();
        // Successive exponents are applied to the running value from left to right. The exponent
        // must come out as an integer, and since letters are refused inside it, it is the same
        // number at every point.
        while (v && accept(Kind::PowerOpen)) {
            ++m_inExponent;
            const std::optional<Surd> e = expression();
            --m_inExponent;
            if (!e || !accept(Kind::PowerClose))
                return std::nullopt;
            const std::optional<Rational> n = e->rational();
            if (!n || !n->isInteger())
                return std::nullopt;
            v = power(*v, n->num);
        }
        return v;
    }

    std::optional<Surd> primary()
    {
        if (atEnd())
            return std::nullopt;
        const Token &t = m_tokens[m_pos++];
        switch (t.kind) {
        case Kind::Number: {
            const std::optional<Rational> r = numberValue(t.text);
            return r ? std::optional(Surd::fromRational(*r)) : std::nullopt;
        }
        case Kind::Letter:
            if (m_inExponent > 0) // an exponent is a number
                return std::nullopt;
            // The value comes from `letterValue` at this evaluator's point, so the same letter can
            // have different values at different points.
            return Surd::fromRational(letterValue(t.text.at(0).unicode(), m_point));
        case Kind::Open: {
            const std::optional<Surd> v = expression();
            // The closing bracket must be of the same kind as the opening one: "(a]" fails.
            if (!v || peek() != Kind::Close || !matchingBrackets(t.text, m_tokens[m_pos].text))
                return std::nullopt;
            ++m_pos;
            return v;
        }
        case Kind::FractionOpen: {
            const std::optional<Surd> num = expression();
            if (!num || !accept(Kind::FractionBar))
                return std::nullopt;
            const std::optional<Surd> den = expression();
            if (!den || !accept(Kind::FractionClose))
                return std::nullopt;
            // A denominator that `inverse` cannot turn over makes the fraction, and so the whole
            // answer, unreadable.
            const std::optional<Surd> d = inverse(*den);
            return d ? multiply(*num, *d) : std::nullopt;
        }
        case Kind::RootOpen: {
            const std::optional<Surd> v = expression();
            if (!v || !accept(Kind::RootClose))
                return std::nullopt;
            return squareRoot(*v);
        }
        default:
            return std::nullopt;
        }
    }

    const Tokens &m_tokens;
    int m_point;
    size_t m_pos = 0;
    int m_depth = 0;
    int m_inExponent = 0;
};

// Empty or overlong answers are refused before tokenizing. Any Unknown token then rejects the
// answer before parsing begins.
std::optional<AnswerValue> valueOfCells(const std::vector<Cell> &cells)
{
    if (cells.empty() || qsizetype(cells.size()) > kAnswerMaxLength)
        return std::nullopt;
    Tokens tokens;
    tokenize(cells, true, false, tokens);
    bool letters = false;
    for (const Token &t : tokens) {
        if (t.kind == Kind::Unknown)
            return std::nullopt;
        letters = letters || t.kind == Kind::Letter;
    }
    // per point: the parts; without letters every point has the same values
    std::vector<std::vector<Surd>> atPoint;
    AnswerValue out;
    // Without letters every point would give the same result, so the tokens are evaluated once and
    // that result is reused for all points.
    for (int p = 0; p < (letters ? kValuePoints : 1); ++p) {
        std::vector<Surd> parts;
        QString separators;
        if (!Evaluator(tokens, p).parts(parts, separators))
            return std::nullopt;
        out.separators = separators;
        atPoint.push_back(std::move(parts));
    }
    // `atPoint` is never empty here, because the loop runs at least once and returns early on any
    // failure. `values` is laid out part by part: for example, part 0 at points 0, 1 and 2, then
    // part 1 at points 0, 1 and 2.
    const size_t partCount = atPoint.front().size();
    for (size_t part = 0; part < partCount; ++part) {
        for (int p = 0; p < kValuePoints; ++p)
            out.values.push_back(atPoint[letters ? size_t(p) : 0][part]);
    }
    return out;
}

// Scrambles every bit of `x`, so that inputs differing by one give unrelated outputs.
// `letterValue` relies on this to spread letters and points over its tables.
quint64 mix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

} // namespace

exact::Rational letterValue(char16_t letter, int point)
{
    // Small primes over small primes: a letter's powers and products stay
    // within the bounds, and simple relations (x = 2y) hold at no point.
    static constexpr qint64 kNumerators[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43};
    static constexpr qint64 kDenominators[] = {1, 2, 3, 5, 7, 11, 13};
    // `letter * 4 + point` gives each letter and point its own input while `point` stays below 4.
    // The low bits of the hash pick the numerator and the bits from bit 32 upward pick the
    // denominator.
    const quint64 h = mix(quint64(letter) * 4 + quint64(point));
    const qint64 num = kNumerators[h % std::size(kNumerators)];
    qint64 den = kDenominators[(h >> 32) % std::size(kDenominators)];
    // When both picks fall on the same prime, say 7 over 7, the denominator becomes 1. The value
    // is then 7 rather than 1.
    if (den == num)
        den = 1;
    return Rational{num, den};
}

std::optional<AnswerValue> valueOf(std::span<const AnswerCell> cells)
{
    return valueOfCells(cellViews(cells));
}

std::optional<AnswerValue> valueOf(std::span<const StoredCell> cells)
{
    return valueOfCells(cellViews(cells));
}

std::optional<AnswerValue> valueOf(const CorrectAlternative &alternative)
{
    // The stored length is clamped so that a damaged value can never read past `cells`. A length
    // of 0 gives an empty span, which `valueOfCells` refuses.
    const qsizetype n = std::clamp(alternative.length, 0, kAnswerCells);
    return valueOfCells(
            cellViews(std::span<const StoredCell>(alternative.cells.data(), size_t(n))));
}

bool sameValue(std::span<const AnswerCell> a, std::span<const AnswerCell> b)
{
    const std::optional<AnswerValue> va = valueOf(a);
    // The `va` test is needed because two unreadable answers would otherwise compare equal as two
    // empty optionals.
    return va && va == valueOf(b);
}

bool sameValueAsAccepted(const GradingState &state, int page, int box,
                         std::span<const AnswerCell> answer)
{
    // The page and box are checked before `state.correct.box(box)` is indexed. Each call re-reads
    // the value of every usable alternative it compares against.
    if (!validStatusIndex(page, box))
        return false;
    const std::optional<AnswerValue> value = valueOf(answer);
    if (!value)
        return false;
    const int count = usableAlternatives(state, page, box);
    for (int j = 0; j < count; ++j) {
        if (valueOf(state.correct.box(box)[size_t(j)]) == value)
            return true;
    }
    return false;
}
