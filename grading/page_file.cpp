/*
 * Reads a page file into a PageDescription plus a list of problems, each with a line and column.
 * The file is an XML document whose <page> root holds text, figure, formula, box and hot-spot
 * elements. PageReader walks the stream top-down with one read method per element. Each method
 * records where its element's "<" stands before any reading of content moves the reader on.
 * Attribute helpers check and convert values, evaluate numbers through the small Expression
 * parser, and fall back to defaults after reporting. Answers are written in a cell notation that
 * parseCellNotation turns into cells and cellNotation writes back.
 */
#include "grading/page_file.h"

#include "platform/textfile.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace {

// Plain character checks (a regular expression would load its engine and
// tables at start-up for these two rules alone).
bool isAsciiLetter(QChar c)
{
    // Only ASCII letters count here; QChar::isLetter would also accept letters of other scripts.
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A chapter code: one to four digits.
bool isChapterCode(const QString &s)
{
    // For example, "12" and "0001" pass, while "" and "12345" fail.
    return !s.isEmpty() && s.size() <= 4 && std::all_of(s.begin(), s.end(), isAsciiDigit);
}

// A point's name: a letter, then up to 15 letters, digits or "_".
bool isPointName(const QString &s)
{
    // At most 16 characters in all: "A", "P_1" and "x2" pass, while "1A" and "_x" fail.
    return !s.isEmpty() && s.size() <= 16 && isAsciiLetter(s.front()) &&
           std::all_of(s.begin() + 1, s.end(), [](QChar c) {
               return isAsciiLetter(c) || isAsciiDigit(c) || c == QLatin1Char('_');
           });
}

// These limit numeric attributes: the text length, the nesting of brackets, signs and roots, and
// the largest absolute value accepted.
constexpr int kMaxExpressionLength = 120;
constexpr int kMaxExpressionDepth = 16;
constexpr double kMaxModelValue = 1e6;
// The label size in points when a label gives no size attribute.
constexpr double kDefaultLabelPoints = 10.5;

// --- numbers: a decimal, or a small expression such as 3*sqrt(7)/2 --------

class Expression
{
public:
    // A recursive-descent evaluator over decimals supporting +, -, *, /, unary minus, brackets and
    // sqrt(). sum handles + and -, product handles * and /, and factor handles the rest, so *
    // binds tighter than +. Any fault clears m_ok; parsing still returns a value, which evaluate
    // then rejects.
    explicit Expression(const QString &text) : m_s(text) { }

    bool evaluate(double &out)
    {
        // The length is checked before parsing, so a long text is refused without any work.
        if (m_s.size() > kMaxExpressionLength)
            return false;
        out = sum(0);
        skipSpaces();
        // The whole text must be consumed: "2 3" stops after 2 and fails, and so does "1e3",
        // because the number scan takes only digits and dots. "3*sqrt(7)/2" gives 3 × 2.6457… / 2
        // ≈ 3.97, which lies within ±kMaxModelValue.
        return m_ok && m_i == m_s.size() && std::isfinite(out) && std::abs(out) <= kMaxModelValue;
    }

private:
    QString m_s;
    qsizetype m_i = 0;
    // Cleared by any fault; once it is false, the loops in sum and product stop.
    bool m_ok = true;

    void skipSpaces()
    {
        // Only the plain space is skipped, so a tab or line break inside a value makes it fail.
        while (m_i < m_s.size() && m_s[m_i] == ' ')
            ++m_i;
    }
    bool take(QChar c)
    {
        skipSpaces();
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    double sum(int depth)
    {
        double v = product(depth);
        while (m_ok) {
            if (take('+'))
                v += product(depth);
            else if (take('-'))
                v -= product(depth);
            else
                break;
        }
        return v;
    }
    double product(int depth)
    {
        double v = factor(depth);
        while (m_ok) {
            if (take('*')) {
                v *= factor(depth);
            } else if (take('/')) {
                const double d = factor(depth);
                if (d == 0)
                    m_ok = false;
                else
                    v /= d;
            } else {
                break;
            }
        }
        return v;
    }
    double factor(int depth)
    {
        // depth rises by one for each unary minus, bracket and sqrt, so a nesting such as
        // "-(-(...))" more than 16 deep fails instead of recursing without limit.
        if (depth > kMaxExpressionDepth) {
            m_ok = false;
            return 0;
        }
        if (take('-'))
            return -factor(depth + 1);
        if (take('(')) {
            const double v = sum(depth + 1);
            if (!take(')'))
                m_ok = false;
            return v;
        }
        skipSpaces();
        // Matched after skipping spaces, and "sqrt" must be followed by its bracket. A negative
        // radicand fails but returns 0, so the caller's arithmetic stays finite.
        if (m_s.mid(m_i, 4) == QLatin1String("sqrt")) {
            m_i += 4;
            if (!take('(')) {
                m_ok = false;
                return 0;
            }
            const double v = sum(depth + 1);
            if (!take(')') || v < 0)
                m_ok = false;
            return v < 0 ? 0 : std::sqrt(v);
        }
        const qsizetype start = m_i;
        while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == '.'))
            ++m_i;
        bool ok = false;
        const double v = m_s.mid(start, m_i - start).toDouble(&ok);
        if (!ok)
            m_ok = false;
        return v;
    }
};

// --- the reader -------------------------------------------------------------

class PageReader
{
public:
    explicit PageReader(const QByteArray &bytes) : m_xml(bytes), m_text(QString::fromUtf8(bytes))
    {
        m_lineStarts.push_back(0);
        for (qsizetype i = 0; i < m_text.size(); ++i)
            if (m_text[i] == '\n')
                m_lineStarts.push_back(i + 1);
    }

    PageReadResult run()
    {
        readDocument();
        // Custom errors are raised only by this reader itself, so only the XML reader's own errors
        // become a problem here.
        if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::CustomError)
            problemHere(QStringLiteral("XML として読めません: %1").arg(m_xml.errorString()));
        return std::move(m_result);
    }

private:
    QXmlStreamReader m_xml;
    QString m_text;                      // the file, for the places of elements
    std::vector<qsizetype> m_lineStarts; // where each line begins in m_text
    PageReadResult m_result;
    int m_line = 0, m_column = 0; // of the element being read

    PageDescription &page() { return m_result.page; }

    void problemAt(int line, int column, const QString &message)
    {
        // After kMaxPageProblems, further problems are dropped. The first dropped one raises a
        // custom error, which ends every read loop, since each loop checks hasError or atEnd.
        if (m_result.problems.size() < kMaxPageProblems)
            m_result.problems.append({line, column, message});
        else if (!m_xml.hasError())
            m_xml.raiseError(QStringLiteral("問題が多すぎるので、ここで読むのをやめます"));
    }
    // problem reports at the start of the current element, while problemHere reports at the XML
    // reader's current position; problemHere is used for faults found between elements.
    void problem(const QString &message) { problemAt(m_line, m_column, message); }
    void problemHere(const QString &message)
    {
        problemAt(int(m_xml.lineNumber()), int(m_xml.columnNumber()), message);
    }

    // Reads the next token; at a start element, m_line and m_column name
    // where its "<" stands: the last "<" before the end of the tag (a value
    // in quotes holds no "<" in XML).
    QXmlStreamReader::TokenType readToken()
    {
        const auto token = m_xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // characterOffset lies just past the tag, so searching back from it for "<" finds the
            // tag's start even when its attributes span several lines.
            const qsizetype end = std::min<qsizetype>(m_xml.characterOffset(), m_text.size());
            const qsizetype at = end > 0 ? m_text.lastIndexOf('<', end - 1) : -1;
            // When no "<" is found before the offset, the XML reader's own line and column are
            // used.
            if (at < 0) {
                m_line = int(m_xml.lineNumber());
                m_column = int(m_xml.columnNumber());
            } else {
                const auto next = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), at);
                m_line = int(next - m_lineStarts.begin());
                m_column = int(at - *(next - 1)) + 1;
            }
        }
        return token;
    }

    // Moves to the next start element inside the current one; false at its end.
    // Text other than white space between elements is a problem.
    bool nextChild()
    {
        // QXmlStreamReader::atEnd is also true after any error, so a raised error ends this loop.
        while (!m_xml.atEnd()) {
            const auto token = readToken();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                return false;
            if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace())
                problemHere(QStringLiteral("文字を書けない場所に文字があります"));
            // A DOCTYPE or entity reference stops the whole read: it records a problem first, then
            // raises the custom error that run() does not report again.
            if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
                problemHere(QStringLiteral(
                        "ページファイルに文書型宣言（DOCTYPE）や実体参照は書けません"));
                m_xml.raiseError(QStringLiteral("DTD"));
            }
        }
        return false;
    }

    void unknownElement()
    {
        problem(QStringLiteral("ここに <%1> は書けません（知らない要素です）").arg(m_xml.name()));
        // The element and everything inside it are skipped, so reading goes on with its next
        // sibling.
        m_xml.skipCurrentElement();
    }

    // The attributes of the current element; any not in `allowed` is a problem.
    QXmlStreamAttributes attributes(std::initializer_list<const char *> allowed)
    {
        // Unknown attributes are reported, but all attributes are returned; the value readers look
        // up only the names they know.
        const QXmlStreamAttributes attrs = m_xml.attributes();
        for (const QXmlStreamAttribute &a : attrs) {
            bool known = false;
            for (const char *name : allowed)
                known = known || a.qualifiedName() == QLatin1String(name);
            if (!known)
                problem(QStringLiteral("<%2> に属性 \"%1\" は書けません（知らない属性です）")
                                .arg(a.qualifiedName(), m_xml.name()));
        }
        return attrs;
    }

    QString elementName() const { return m_xml.name().toString(); }

    bool has(const QXmlStreamAttributes &a, const char *name) const
    {
        return a.hasAttribute(QLatin1String(name));
    }

    QString string(const QXmlStreamAttributes &a, const char *name, bool required = true)
    {
        // A missing attribute and a value that is too long both give an empty string, so callers
        // cannot tell them apart.
        if (!has(a, name)) {
            if (required)
                problem(QStringLiteral("<%1> には属性 \"%2\" が必要です")
                                .arg(elementName(), QLatin1String(name)));
            return QString();
        }
        const QString v = a.value(QLatin1String(name)).toString();
        if (v.size() > kMaxPageTextLength) {
            problem(QStringLiteral("属性 \"%1\" が長すぎます").arg(QLatin1String(name)));
            return QString();
        }
        return v;
    }

    double number(const QXmlStreamAttributes &a, const char *name, double fallback,
                  bool required = false)
    {
        if (!has(a, name)) {
            if (required)
                problem(QStringLiteral("<%1> には属性 \"%2\" が必要です")
                                .arg(elementName(), QLatin1String(name)));
            return fallback;
        }
        double v = 0;
        const QString text = a.value(QLatin1String(name)).toString();
        // Any expression is accepted, such as "3*sqrt(7)/2" or "-1.5". On failure, up to 40
        // characters of the text are reported and the fallback is kept.
        if (!Expression(text).evaluate(v)) {
            problem(QStringLiteral("\"%1\" は数ではありません（属性 \"%2\"）")
                            .arg(text.left(40), QLatin1String(name)));
            return fallback;
        }
        return v;
    }

    int twips(const QXmlStreamAttributes &a, const char *name, bool required = true,
              int fallback = 0)
    {
        if (!has(a, name)) {
            if (required)
                problem(QStringLiteral("<%1> には属性 \"%2\" が必要です")
                                .arg(elementName(), QLatin1String(name)));
            return fallback;
        }
        bool ok = false;
        const QString text = a.value(QLatin1String(name)).toString();
        // Unlike number, this accepts only a plain integer, from 0 to kMaxPageTwips.
        const int v = text.toInt(&ok);
        if (!ok || v < 0 || v > kMaxPageTwips) {
            problem(QStringLiteral(
                            "\"%1\" は 0 から %2 までの長さ（twip）ではありません（属性 \"%3\"）")
                            .arg(text.left(40))
                            .arg(kMaxPageTwips)
                            .arg(QLatin1String(name)));
            return fallback;
        }
        return v;
    }

    bool flag(const QXmlStreamAttributes &a, const char *name, bool fallback)
    {
        if (!has(a, name))
            return fallback;
        const auto v = a.value(QLatin1String(name));
        // Only the exact words "yes" and "no" are accepted; anything else is reported and gives
        // the fallback.
        if (v == QLatin1String("yes"))
            return true;
        if (v == QLatin1String("no"))
            return false;
        problem(QStringLiteral("属性 \"%1\" は \"yes\" か \"no\" です").arg(QLatin1String(name)));
        return fallback;
    }

    TwipRect rect(const QXmlStreamAttributes &a)
    {
        TwipRect r;
        r.left = twips(a, "left");
        r.top = twips(a, "top");
        r.width = twips(a, "width");
        r.height = twips(a, "height");
        // The rectangle is still returned after the problem, with its zero side kept.
        if (r.width == 0 || r.height == 0)
            problem(QStringLiteral("<%1> の幅または高さが 0 です").arg(elementName()));
        return r;
    }

    // Numbers separated by spaces, exactly `count` of them.
    bool numberList(const QXmlStreamAttributes &a, const char *name, double *out, int count)
    {
        // A missing list gives an empty string and so zero parts, which is reported as a wrong
        // count. "1  2 3 4" has four parts, because empty parts are skipped. Values before a
        // failing one stay written in out.
        const QStringList parts = string(a, name).split(' ', Qt::SkipEmptyParts);
        if (parts.size() != count) {
            problem(QStringLiteral("属性 \"%1\" には数を %2 個書きます")
                            .arg(QLatin1String(name))
                            .arg(count));
            return false;
        }
        for (int i = 0; i < count; ++i) {
            if (!Expression(parts[i]).evaluate(out[i])) {
                problem(QStringLiteral("\"%1\" は数ではありません（属性 \"%2\"）")
                                .arg(parts[i].left(40), QLatin1String(name)));
                return false;
            }
        }
        return true;
    }

    // The text content of an element that holds only text.
    QString textContent()
    {
        // Saved first, because readElementText moves the reader to the element's end; after that,
        // m_line and m_column could belong to a later element.
        const int line = m_line, column = m_column;
        const QString name = elementName();
        // A child element inside raises the XML reader's own error, which run() reports; an empty
        // string is returned in that case.
        const QString t = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            return QString();
        if (t.size() > kMaxPageTextLength) {
            problemAt(line, column, QStringLiteral("<%1> の文字が長すぎます").arg(name));
            return QString();
        }
        return t;
    }

    unsigned colour(const QXmlStreamAttributes &a)
    {
        if (!has(a, "colour"))
            return 0;
        const QString v = a.value(QLatin1String("colour")).toString();
        // Names are looked up first, so "black" is never read as hex.
        static const QHash<QString, unsigned> named = {
                {"black", 0x000000}, {"blue", 0xFF0000}, {"red", 0x0000FF}};
        if (named.contains(v))
            return named.value(v);
        bool ok = false;
        const unsigned rgb = v.mid(1).toUInt(&ok, 16);
        if (v.size() != 7 || !v.startsWith('#') || !ok) {
            problem(QStringLiteral("\"%1\" は色ではありません（black、blue、red か #RRGGBB）")
                            .arg(v.left(40)));
            return 0;
        }
        // Swaps the outer bytes so red lands in the low byte and blue in the high byte, the same
        // layout as the named table: "#123456" gives 0x563412.
        return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }

    // --- elements ---------------------------------------------------------

    void readDocument()
    {
        // An empty document, or one holding only a prolog, has no start element.
        if (!nextChild()) {
            problemHere(QStringLiteral("<page> がありません"));
            return;
        }
        if (m_xml.name() != QLatin1String("page")) {
            problem(QStringLiteral("ファイルが <page> でなく <%1> で始まっています")
                            .arg(m_xml.name()));
            return;
        }
        readPage();
        // Reading on to the end lets the XML reader find faults after </page>, such as a second
        // root element, and run() then reports them.
        while (!m_xml.atEnd() && !m_xml.hasError())
            m_xml.readNext();
    }

    void readPage()
    {
        const auto a =
                attributes({"format", "chapter", "number", "width", "height", "font", "size"});
        PageDescription &p = page();
        // format and number are required and go through number(), so expressions are accepted and
        // the result is truncated to int.
        p.format = int(number(a, "format", 0, true));
        // The version is compared only when format is present, so a missing format gives one
        // problem, not two.
        if (has(a, "format") && p.format != kPageFormatVersion)
            problem(QStringLiteral("形式 %1 は読めません（読めるのは形式 %2 です）")
                            .arg(string(a, "format"))
                            .arg(kPageFormatVersion));
        p.chapter = string(a, "chapter");
        if (has(a, "chapter") && !isChapterCode(p.chapter))
            problem(QStringLiteral("章の番号（chapter）は 1 ～ 4 けたの数字です"));
        p.number = int(number(a, "number", 0, true));
        if (p.number < 1 || p.number > 6)
            problem(QStringLiteral("ページ番号（number）は 1 ～ 6 です"));
        p.width = twips(a, "width");
        p.height = twips(a, "height");
        p.font = string(a, "font");
        // The size defaults to 12 points when absent.
        p.fontSize = number(a, "size", 12);
        if (p.fontSize < 6 || p.fontSize > 72)
            problem(QStringLiteral("文字の大きさは 6 ～ 72 ポイントです"));
        // Children may come in any order and may repeat; each reader consumes its element up to
        // the end tag.
        while (!m_xml.hasError() && nextChild()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("text"))
                readText();
            else if (name == QLatin1String("figure"))
                readFigure();
            else if (name == QLatin1String("formula"))
                readFormula();
            else if (name == QLatin1String("box"))
                readBox();
            else if (name == QLatin1String("hotspot"))
                readHotSpot();
            else
                unknownElement();
        }
    }

    void readText()
    {
        const auto a = attributes({"left", "top", "width", "height", "colour", "size"});
        PageText t;
        // The position is taken before textContent, which moves the reader past the element.
        t.line = m_line;
        t.column = m_column;
        t.left = twips(a, "left");
        t.top = twips(a, "top");
        t.width = twips(a, "width", false);
        t.height = twips(a, "height", false);
        t.colour = colour(a);
        t.pointSize = number(a, "size", 0);
        if (has(a, "size") && (t.pointSize < 6 || t.pointSize > 72))
            problem(QStringLiteral("文字の大きさは 6 ～ 72 ポイントです"));
        t.text = textContent();
        // An empty text is reported only when reading has not already failed, so the same place
        // does not get a second problem.
        if (t.text.trimmed().isEmpty() && !m_xml.hasError())
            problemAt(t.line, t.column, QStringLiteral("<text> に文字がありません"));
        // Past the cap the element is still read and checked, then dropped.
        if (page().texts.size() >= size_t(kMaxPageTexts))
            problemAt(t.line, t.column,
                      QStringLiteral("文字（<text>）が %1 個を超えています").arg(kMaxPageTexts));
        else
            page().texts.push_back(t);
    }

    // --- figures ------------------------------------------------------------

    int pointRef(PageFigure &f, const QString &name)
    {
        // Only points defined by an earlier <point> in the same figure are found, so points must
        // come before the shapes that use them; the result is -1 when the name is absent.
        const qsizetype i = f.pointNames.indexOf(name);
        if (i < 0)
            problem(QStringLiteral("点 \"%1\" はこれより前に <point> で決められていません")
                            .arg(name.left(40)));
        return int(i);
    }

    bool pointRefs(PageFigure &f, FigureShape &s, const QString &text, int least, int most)
    {
        // Names are split on spaces, so "A B C" gives three references.
        const QStringList names = text.split(' ', Qt::SkipEmptyParts);
        if (names.size() < least || names.size() > most) {
            problem(least == most ? QStringLiteral("<%1> には点を %2 個書きます")
                                            .arg(elementName())
                                            .arg(least)
                                  : QStringLiteral("<%1> には点を %2 ～ %3 個書きます")
                                            .arg(elementName())
                                            .arg(least)
                                            .arg(most));
            return false;
        }
        // Stops at the first unknown name; references found before it stay in s.points.
        for (const QString &n : names) {
            const int i = pointRef(f, n);
            if (i < 0)
                return false;
            s.points.push_back(i);
        }
        return true;
    }

    int side(const QXmlStreamAttributes &a)
    {
        const QString v = string(a, "side", false);
        // An absent value or "left" gives 1, and "right" gives -1; any other value is reported and
        // gives 1.
        if (v.isEmpty() || v == QLatin1String("left"))
            return 1;
        if (v == QLatin1String("right"))
            return -1;
        problem(QStringLiteral("side は \"left\" か \"right\" です"));
        return 1;
    }

    void labelText(const QXmlStreamAttributes &a, FigureShape &s)
    {
        s.italic = flag(a, "italic", false);
        // Defaults to kDefaultLabelPoints; labels allow sizes down to 4 points, below the 6
        // allowed for page text.
        s.size = number(a, "size", kDefaultLabelPoints);
        if (s.size < 4 || s.size > 72)
            problem(QStringLiteral("文字の大きさは 4 ～ 72 ポイントです"));
        s.root = string(a, "root", false);
        s.text = textContent();
        // A label may hold only a root attribute or only text, but not neither.
        if (s.text.isEmpty() && s.root.isEmpty() && !m_xml.hasError())
            problemAt(s.line, s.column, QStringLiteral("ラベルに文字がありません"));
    }

    void readFigure()
    {
        const auto a = attributes(
                {"left", "top", "width", "height", "view", "margins", "line", "description"});
        PageFigure f;
        f.line = m_line;
        f.column = m_column;
        f.place = rect(a);
        f.description = string(a, "description", false);
        // view is required as four numbers, x0 y0 x1 y1; the order check runs only when all four
        // were read.
        if (numberList(a, "view", f.view, 4) && (f.view[2] <= f.view[0] || f.view[3] <= f.view[1]))
            problem(QStringLiteral(
                    "view は左下の角から右上の角へ書きます（x0 y0 x1 y1、x0 < x1、y0 < y1）"));
        if (has(a, "margins"))
            numberList(a, "margins", f.margins, 4);
        // The figure's default line width is kept unless "line" is given.
        f.lineWidth = number(a, "line", f.lineWidth);
        if (f.lineWidth <= 0 || f.lineWidth > 300)
            problem(QStringLiteral("線の太さ（line）は 0 より大きく 300 twip 以下です"));
        while (!m_xml.hasError() && nextChild()) {
            // Past kMaxFigureShapes, each further child, points included, is skipped unread.
            if (f.shapes.size() >= size_t(kMaxFigureShapes)) {
                problem(QStringLiteral("一つの図の形が %1 個を超えています").arg(kMaxFigureShapes));
                m_xml.skipCurrentElement();
                continue;
            }
            readShape(f);
        }
        if (page().figures.size() >= size_t(kMaxPageFigures))
            problemAt(f.line, f.column,
                      QStringLiteral("図（<figure>）が %1 個を超えています").arg(kMaxPageFigures));
        else
            page().figures.push_back(std::move(f));
    }

    void readPoint(PageFigure &f)
    {
        const auto a = attributes({"name", "x", "y"});
        const QString name = string(a, "name");
        // A missing name is already reported by string(), so it is not reported again as invalid.
        // A duplicate is reported but still added, and pointRef then finds the first one.
        if (!name.isEmpty() && !isPointName(name))
            problem(QStringLiteral("点の名前は英字で始まる英数字（16 字まで）です"));
        else if (f.pointNames.contains(name))
            problem(QStringLiteral("点 \"%1\" が二度決められています").arg(name));
        // x and y are model coordinates, both required, and evaluated as expressions.
        const QPointF at(number(a, "x", 0, true), number(a, "y", 0, true));
        // Any content of <point> is skipped.
        m_xml.skipCurrentElement();
        // Past the cap the point is not added, so shapes that name it report it as undefined.
        if (f.points.size() >= size_t(kMaxFigurePoints)) {
            problem(QStringLiteral("一つの図の点が %1 個を超えています").arg(kMaxFigurePoints));
            return;
        }
        f.pointNames.append(name);
        f.points.push_back(at);
    }

    void readShape(PageFigure &f)
    {
        const auto name = m_xml.name();
        FigureShape s;
        // The position is saved before attributes or content are read; labelText reports empty
        // labels at this position.
        s.line = m_line;
        s.column = m_column;
        if (name == QLatin1String("point")) {
            readPoint(f);
            return;
        }
        if (name == QLatin1String("dot")) {
            const auto a = attributes({"at", "radius"});
            s.kind = ShapeKind::Dot;
            // Each shape joins its reference attributes into one name list, so pointRefs checks
            // the total count; a dot takes exactly one.
            pointRefs(f, s, string(a, "at"), 1, 1);
            s.radius = number(a, "radius", 27);
            if (s.radius <= 0 || s.radius > 1500)
                problem(QStringLiteral("点の半径は 0 より大きく 1500 twip 以下です"));
            m_xml.skipCurrentElement();
        } else if (name == QLatin1String("segment")) {
            const auto a = attributes({"from", "to"});
            s.kind = ShapeKind::Segment;
            // from="A" to="B" becomes "A B". If either is missing, only one name is left, so a
            // count problem is reported as well.
            pointRefs(f, s, string(a, "from") + ' ' + string(a, "to"), 2, 2);
            m_xml.skipCurrentElement();
        } else if (name == QLatin1String("polygon")) {
            const auto a = attributes({"points"});
            s.kind = ShapeKind::Polygon;
            // A polygon needs from three to kMaxFigurePoints names.
            pointRefs(f, s, string(a, "points"), 3, kMaxFigurePoints);
            m_xml.skipCurrentElement();
        } else if (name == QLatin1String("circle")) {
            const auto a = attributes({"centre", "radius"});
            s.kind = ShapeKind::Circle;
            pointRefs(f, s, string(a, "centre"), 1, 1);
            s.radius = number(a, "radius", 0, true);
            if (s.radius <= 0)
                problem(QStringLiteral("半径は 0 より大きい数です"));
            m_xml.skipCurrentElement();
        } else if (name == QLatin1String("arc")) {
            const auto a = attributes({"centre", "radius", "from", "span"});
            s.kind = ShapeKind::Arc;
            pointRefs(f, s, string(a, "centre"), 1, 1);
            s.radius = number(a, "radius", 0, true);
            s.from = number(a, "from", 0, true);
            s.span = number(a, "span", 0, true);
            // The radius must be above 0 and at most kMaxPageTwips, and both from and span must
            // lie within -360 to 360.
            if (s.radius <= 0 || s.radius > kMaxPageTwips || std::abs(s.span) > 360 ||
                std::abs(s.from) > 360)
                problem(QStringLiteral("弧の半径は 0 より大きく、角度は -360 ～ 360 です"));
            m_xml.skipCurrentElement();
        } else if (name == QLatin1String("right-angle")) {
            const auto a = attributes({"at", "towards", "size"});
            s.kind = ShapeKind::RightAngle;
            // at and towards together must name exactly three points.
            pointRefs(f, s, string(a, "at") + ' ' + string(a, "towards"), 3, 3);
            s.size = number(a, "size", 90);
            if (s.size <= 0 || s.size > 1500)
                problem(QStringLiteral("大きさ（size）は 0 より大きく 1500 twip 以下です"));
            m_xml.skipCurrentElement();
        } else if (name == QLatin1String("label")) {
            const auto a = attributes({"at", "dx", "dy", "size", "italic", "root"});
            s.kind = ShapeKind::Label;
            // A label names one or two points.
            pointRefs(f, s, string(a, "at"), 1, 2);
            s.dx = number(a, "dx", 0);
            s.dy = number(a, "dy", 0);
            // Label kinds read their text content through labelText, while the other kinds skip
            // their content.
            labelText(a, s);
        } else if (name == QLatin1String("side-label")) {
            const auto a = attributes(
                    {"from", "to", "along", "distance", "side", "size", "italic", "root"});
            s.kind = ShapeKind::SideLabel;
            pointRefs(f, s, string(a, "from") + ' ' + string(a, "to"), 2, 2);
            s.along = number(a, "along", 0.5);
            s.distance = number(a, "distance", 135);
            s.side = side(a);
            labelText(a, s);
        } else if (name == QLatin1String("dimension")) {
            const auto a = attributes(
                    {"from", "to", "distance", "side", "label-distance", "size", "italic", "root"});
            s.kind = ShapeKind::Dimension;
            pointRefs(f, s, string(a, "from") + ' ' + string(a, "to"), 2, 2);
            s.distance = number(a, "distance", 300);
            s.labelDistance = number(a, "label-distance", 0);
            s.side = side(a);
            labelText(a, s);
        } else {
            unknownElement();
            return;
        }
        // The shape is added even when its points or values were reported as problems.
        f.shapes.push_back(s);
    }

    void readFormula()
    {
        const auto a = attributes({"left", "top", "width", "height", "description"});
        PageFormula formula;
        formula.line = m_line;
        formula.column = m_column;
        formula.place = rect(a);
        formula.description = string(a, "description", false);
        int length = 0;
        // Reads the formula's mixed content by hand until its end tag: plain text becomes a plain
        // run, and each <sup> or <i> becomes one flagged run.
        while (!m_xml.atEnd() && !m_xml.hasError()) {
            const auto token = readToken();
            if (token == QXmlStreamReader::EndElement)
                break;
            if (token == QXmlStreamReader::Characters) {
                // White space between elements is kept as a run too, and it counts towards the
                // length.
                formula.runs.push_back({m_xml.text().toString(), false, false});
                length += int(m_xml.text().size());
            } else if (token == QXmlStreamReader::StartElement) {
                const bool sup = m_xml.name() == QLatin1String("sup");
                const bool italic = m_xml.name() == QLatin1String("i");
                if (!sup && !italic) {
                    unknownElement();
                    continue;
                }
                // <sup> and <i> take no attributes.
                attributes({});
                // An element nested inside <sup> or <i> raises the XML reader's own error.
                const QString t = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                formula.runs.push_back({t, sup, italic});
                length += int(t.size());
            }
            // More than kMaxPageTextLength characters or 100 runs stops the whole read, through a
            // custom error raised after the problem.
            if (length > kMaxPageTextLength || formula.runs.size() > 100) {
                problem(QStringLiteral("式が長すぎます"));
                m_xml.raiseError(QStringLiteral("formula"));
            }
        }
        if (formula.runs.empty())
            problemAt(formula.line, formula.column, QStringLiteral("<formula> が空です"));
        if (page().formulas.size() >= size_t(kMaxPageFigures))
            problemAt(formula.line, formula.column,
                      QStringLiteral("式（<formula>）が %1 個を超えています").arg(kMaxPageFigures));
        else
            page().formulas.push_back(std::move(formula));
    }

    // --- boxes and hot spots ------------------------------------------------

    bool notation(CellNotation &n)
    {
        n.line = m_line;
        n.column = m_column;
        n.text = textContent();
        if (m_xml.hasError())
            return false;
        int at = 0;
        // at receives the offset of the fault. The message shows it 1-based, together with up to
        // 60 characters of the notation.
        const QString why = parseCellNotation(n.text, n.cells, &at);
        if (!why.isEmpty()) {
            problemAt(n.line, n.column,
                      QStringLiteral("\"%1\": %2（%3 文字目）")
                              .arg(n.text.left(60), why)
                              .arg(at + 1));
            return false;
        }
        return true;
    }

    void readBox()
    {
        const auto a = attributes({"left", "top", "width", "height", "mark-left", "mark-top",
                                   "caption", "explanation", "description"});
        PageBox b;
        b.line = m_line;
        b.column = m_column;
        b.place = rect(a);
        b.markLeft = twips(a, "mark-left");
        b.markTop = twips(a, "mark-top");
        b.caption = string(a, "caption");
        b.explanation = string(a, "explanation");
        b.description = string(a, "description", false);
        while (!m_xml.hasError() && nextChild()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("answer")) {
                // <answer> takes no attributes; its text is the notation.
                attributes({});
                CellNotation n;
                const int line = m_line, column = m_column;
                // A notation that fails has already been reported by notation() and is not added.
                if (!notation(n))
                    continue;
                if (b.answers.size() >= size_t(kMaxPageAlternatives))
                    problemAt(line, column,
                              QStringLiteral("一つの解答欄の正解が %1 個を超えています")
                                      .arg(kMaxPageAlternatives));
                else
                    b.answers.push_back(std::move(n));
            } else if (name == QLatin1String("test")) {
                // Attributes are read before notation(), because its text reading moves the reader
                // past this element.
                const auto ta = attributes({"expect"});
                const QString expect = string(ta, "expect");
                QuestionTest t;
                // expect is required: "correct" sets correct, "wrong" keeps the default false, and
                // any other word is reported.
                if (expect == QLatin1String("correct"))
                    t.correct = true;
                else if (!expect.isEmpty() && expect != QLatin1String("wrong"))
                    problem(QStringLiteral("expect は \"correct\" か \"wrong\" です"));
                const int line = m_line, column = m_column;
                if (!notation(t.typed))
                    continue;
                if (b.tests.size() >= size_t(kMaxBoxTests))
                    problemAt(line, column,
                              QStringLiteral("一つの解答欄のテストが %1 個を超えています")
                                      .arg(kMaxBoxTests));
                else
                    b.tests.push_back(std::move(t));
            } else {
                unknownElement();
            }
        }
        // Every box needs at least one accepted answer.
        if (b.answers.empty())
            problemAt(b.line, b.column, QStringLiteral("解答欄に正解（<answer>）がありません"));
        if (page().boxes.size() >= size_t(kMaxPageBoxes))
            problemAt(b.line, b.column,
                      QStringLiteral("解答欄が %1 個を超えています").arg(kMaxPageBoxes));
        else
            page().boxes.push_back(std::move(b));
    }

    void readHotSpot()
    {
        const auto a = attributes({"left", "top", "width", "height", "explanation", "description"});
        PageHotSpot h;
        h.line = m_line;
        h.column = m_column;
        h.place = rect(a);
        h.explanation = string(a, "explanation");
        h.description = string(a, "description", false);
        // A hot spot's content is skipped.
        m_xml.skipCurrentElement();
        if (page().hotSpots.size() >= size_t(kMaxPageHotSpots))
            problemAt(h.line, h.column,
                      QStringLiteral("ホットスポットが %1 個を超えています").arg(kMaxPageHotSpots));
        else
            page().hotSpots.push_back(std::move(h));
    }
};

// --- cell notation ----------------------------------------------------------

const QString &cellSymbols()
{
    // The single-character symbols a cell may hold; "√" and the comma are handled separately.
    static const QString symbols =
            QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789."
                           "{}≦≧:∠±π()<>=+-×÷");
    return symbols;
}

const QString kDenominatorKey = QStringLiteral("分母");
const QString kNumeratorKey = QStringLiteral("分子");
const QString kExponentKey = QStringLiteral("指数");
const QString kRootSign = QStringLiteral("√");
// A typed comma is stored as the symbol "|", because commas separate the fields of cell lines;
// cellNotation turns it back into a comma.
const QString kStoredComma = QStringLiteral("|");

} // namespace

PageReadResult readPageDescription(const QByteArray &bytes)
{
    if (bytes.size() > kMaxPageFileBytes) {
        PageReadResult r;
        r.problems.append(
                {0, 0,
                 QStringLiteral("ファイルが %1 バイトより大きいです").arg(kMaxPageFileBytes)});
        return r;
    }
    return PageReader(bytes).run();
}

PageReadResult readPageFile(const QString &path)
{
    // into a buffer of the file's own size: one byte past the limit tells
    // a file that is too large
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, kMaxPageFileBytes + 1)) {
        PageReadResult r;
        r.problems.append({0, 0, QStringLiteral("ファイルを読めません")});
        return r;
    }
    return readPageDescription(bytes);
}

QString formatPageProblem(const QString &file, const PageProblem &problem)
{
    // For example, "page1.xml:12:5: message".
    return QStringLiteral("%1:%2:%3: %4")
            .arg(file)
            .arg(problem.line)
            .arg(problem.column)
            .arg(problem.message);
}

// Walks the text once, keeping the current level, exponent and root state, and turns each symbol
// into a cell carrying that state. Each opening key pushes what it turned on, and "]" undoes the
// most recent one. On failure the cells are emptied and errorAt holds the offset reached.
QString parseCellNotation(const QString &text, std::vector<AnswerCell> &cells, int *errorAt)
{
    cells.clear();
    CellLevel level = CellLevel::Normal;
    bool exponent = false;
    bool inRoot = false;
    // what each open bracket turned on, to turn it off again at "]"
    enum class Opened { Level, Exponent, Root };
    std::vector<Opened> open;
    int i = 0;
    auto fail = [&](const QString &why) {
        if (errorAt)
            *errorAt = i;
        cells.clear();
        return why;
    };
    auto add = [&](const QString &symbol) {
        AnswerCell c;
        c.symbol = symbol;
        c.level = level;
        c.exponent = exponent;
        c.inRoot = inRoot;
        cells.push_back(c);
    };
    if (text.size() > kMaxPageTextLength)
        return fail(QStringLiteral("長すぎます"));
    while (i < text.size()) {
        // A key opens only when "[" follows at once: "分母[" matches, while "分母" alone falls through
        // and fails as an unknown symbol.
        auto opens = [&](const QString &key) { return text.mid(i, key.size() + 1) == key + '['; };
        if (text[i] == ' ') {
            ++i;
        } else if (opens(kDenominatorKey) || opens(kNumeratorKey)) {
            // A fraction cannot nest or sit inside an exponent or root, but an exponent or root
            // inside a fraction is allowed.
            if (level != CellLevel::Normal || exponent || inRoot)
                return fail(QStringLiteral("分数の分母・分子の中に分母・分子は書けません"));
            level = opens(kDenominatorKey) ? CellLevel::Denominator : CellLevel::Numerator;
            open.push_back(Opened::Level);
            // Skips the two key characters plus "[".
            i += 3;
        } else if (opens(kExponentKey)) {
            if (exponent)
                return fail(QStringLiteral("指数の中に指数は書けません"));
            exponent = true;
            open.push_back(Opened::Exponent);
            i += 3;
        } else if (opens(kRootSign)) {
            if (inRoot)
                return fail(QStringLiteral("√ の中に √ は書けません"));
            inRoot = true;
            // The root sign itself becomes a cell inside the root: "√[2]" gives the cells "√" and
            // "2", both with inRoot set.
            add(kRootSign);
            open.push_back(Opened::Root);
            // Skips the one sign character plus "[".
            i += 2;
        } else if (text[i] == ']') {
            if (open.empty())
                return fail(QStringLiteral("\"]\" に対応する \"[\" がありません"));
            // "]" closes the innermost open bracket of any kind: in "分子[x指数[2]]" the first "]"
            // ends the exponent and the second ends the numerator.
            switch (open.back()) {
            case Opened::Level:
                level = CellLevel::Normal;
                break;
            case Opened::Exponent:
                exponent = false;
                break;
            case Opened::Root:
                inRoot = false;
                break;
            }
            open.pop_back();
            ++i;
        } else if (text[i] == ',') {
            add(kStoredComma);
            ++i;
        } else if (cellSymbols().contains(text[i])) {
            add(QString(text[i]));
            ++i;
        } else {
            return fail(QStringLiteral("\"%1\" は解答のキーにない記号です").arg(text[i]));
        }
        // Checked after every step, so the text fails as soon as one cell too many is added, with
        // errorAt just past that cell.
        if (cells.size() > size_t(kMaxPageAnswerCells))
            return fail(QStringLiteral("マスが %1 個を超えています").arg(kMaxPageAnswerCells));
    }
    if (!open.empty())
        return fail(QStringLiteral("\"[\" が閉じられていません"));
    // Spaces alone, or only empty fraction or exponent brackets, give no cells.
    if (cells.empty())
        return fail(QStringLiteral("マスがありません"));
    return QString();
}

// Writes cells in the notation parseCellNotation reads, opening and closing brackets as the level,
// exponent and root flags change from cell to cell. For example, the root cells "√" and "2"
// followed by a plain "x" give "√[2]x", which parses back to the same cells.
QString cellNotation(const std::vector<AnswerCell> &cells)
{
    QString out;
    CellLevel level = CellLevel::Normal;
    bool exponent = false;
    bool inRoot = false;
    for (const AnswerCell &c : cells) {
        // A "√" cell with inRoot starts a root only when no root is open; it is then written as
        // the "√[" key rather than as a symbol.
        const bool rootStarts = c.symbol == kRootSign && c.inRoot && !inRoot;
        // close what this cell no longer is in, innermost first
        if (inRoot && (!c.inRoot || rootStarts || c.level != level || c.exponent != exponent)) {
            out += ']';
            inRoot = false;
        }
        if (exponent && (!c.exponent || c.level != level)) {
            out += ']';
            exponent = false;
        }
        if (c.level != level) {
            // Changing from numerator to denominator closes one bracket and opens the other:
            // "分子[a]分母[b]".
            if (level != CellLevel::Normal)
                out += ']';
            level = c.level;
            if (level == CellLevel::Denominator)
                out += kDenominatorKey + '[';
            else if (level == CellLevel::Numerator)
                out += kNumeratorKey + '[';
        }
        if (c.exponent && !exponent) {
            out += kExponentKey + '[';
            exponent = true;
        }
        if (rootStarts) {
            out += kRootSign + '[';
            inRoot = true;
            // The root sign is written through its key alone.
            continue;
        }
        out += c.symbol == kStoredComma ? QStringLiteral(",") : c.symbol;
    }
    // Brackets still open at the end are closed innermost first.
    if (inRoot)
        out += ']';
    if (exponent)
        out += ']';
    if (level != CellLevel::Normal)
        out += ']';
    return out;
}
