// The mathematics of the problem pages, checked apart from the page's own
// question tests: each box's value is computed from its figure (the points
// as drawn, or the numbers its labels give where the drawing is not to
// scale), and every accepted answer of the box must have that value.
#include "grading/page_file.h"
#include "grading/value_check.h"

#include <QtTest>

#include <cmath>
#include <functional>

namespace {

// Maps a page number to content/pages/PG361_<n>.xml in the source tree.
QString pagePath(int page)
{
    return qEnvironmentVariable("ZEL_SOURCE_DIR") +
           QStringLiteral("/content/pages/PG361_%1.xml").arg(page);
}

// Names and points are parallel lists. A missing name, or an index past the points, gives a NaN
// point after a warning; NaN then carries through distance and area, so the isfinite check in
// everyAcceptedAnswerHasTheValue fails.
QPointF point(const PageFigure &f, const char *name)
{
    const qsizetype i = f.pointNames.indexOf(QLatin1String(name));
    if (i < 0 || size_t(i) >= f.points.size()) {
        qWarning("no point %s in the figure", name);
        return {qQNaN(), qQNaN()};
    }
    return f.points[size_t(i)];
}

// Plain Euclidean length, for example A(1,2) to B(4,6) gives hypot(-3,-4) = 5.
double distance(const PageFigure &f, const char *a, const char *b)
{
    const QPointF d = point(f, a) - point(f, b);
    return std::hypot(d.x(), d.y());
}

// Half the absolute cross product of the two edges from the first point; page 2's equilateral
// figure with sides 6 gives 9√3 ≈ 15.588.
double triangleArea(const PageFigure &f, const char *a, const char *b, const char *c)
{
    const QPointF p = point(f, a), q = point(f, b), r = point(f, c);
    return std::abs((q.x() - p.x()) * (r.y() - p.y()) - (r.x() - p.x()) * (q.y() - p.y())) / 2;
}

// The number a label between two points shows (a label at their middle, a
// side label or a dimension from one to the other).
double labelNumber(const PageFigure &f, const char *a, const char *b)
{
    // An unknown name gives index -1, which no shape holds, so the search falls through to NaN.
    const int ia = int(f.pointNames.indexOf(QLatin1String(a)));
    const int ib = int(f.pointNames.indexOf(QLatin1String(b)));
    for (const FigureShape &s : f.shapes) {
        // Only shapes over exactly two points with an empty root can carry a side number; others
        // are skipped even when their points match.
        if (s.points.size() != 2 || !s.root.isEmpty())
            continue;
        // The two points may be stored in either order.
        if ((s.points[0] == ia && s.points[1] == ib) || (s.points[0] == ib && s.points[1] == ia)) {
            // The first matching shape whose text reads as a number wins; a non-numeric text lets
            // the search go on.
            bool ok = false;
            const double v = s.text.toDouble(&ok);
            if (ok)
                return v;
        }
    }
    qWarning("no number between %s and %s", a, b);
    return qQNaN();
}

// Adds num/den·√radicand over the terms; 2√3 is one term 2/1·√3 ≈ 3.4641, and 3/2 is 3/2·√1.
double surdValue(const exact::Surd &s)
{
    double v = 0;
    for (const exact::Term &t : s.terms())
        v += double(t.coefficient.num) / double(t.coefficient.den) * std::sqrt(double(t.radicand));
    return v;
}

using BoxValue = std::function<double(const PageDescription &)>;

// An index past the figures gives a static empty figure, so lookups in it warn and give NaN.
const PageFigure &figure(const PageDescription &p, size_t i)
{
    static const PageFigure none;
    return i < p.figures.size() ? p.figures[i] : none;
}

// One checked box: a page number, a 0-based box index and a function that computes the box's value
// from the parsed page.
struct Row
{
    const char *name;
    int page;
    int box; // from 0
    BoxValue value;
};

// A function-local static built once and shared by the data function, the test and
// everyNumericBoxHasARow, so all three see the same rows.
const std::vector<Row> &rows()
{
    static const std::vector<Row> table = {
            // page 1, (2): the lengths as drawn
            {"1 (2) ① AC", 1, 3, [](auto &p) { return distance(figure(p, 1), "A", "C"); }},
            {"1 (2) ② AB", 1, 4, [](auto &p) { return distance(figure(p, 2), "A", "B"); }},
            {"1 (2) ③ CH", 1, 5, [](auto &p) { return distance(figure(p, 3), "C", "H"); }},
            {"1 (2) ④ DC", 1, 6, [](auto &p) { return distance(figure(p, 4), "D", "C"); }},
            {"1 (2) ⑤ AC", 1, 7, [](auto &p) { return distance(figure(p, 5), "A", "C"); }},
            // page 2, (1)
            {"2 (1) ① diagonal AC", 2, 0, [](auto &p) { return distance(figure(p, 0), "A", "C"); }},
            {"2 (1) ② space diagonal", 2, 1,
             [](auto &p) {
                 // the cuboid is drawn at a slant: its edges are the labels
                 const PageFigure &f = figure(p, 1);
                 // The labels 4, 3 and 12, checked in figuresHoldTheGivenNumbers, give √(16 + 9 +
                 // 144) = √169 = 13.
                 const double w = labelNumber(f, "A", "B"), d = labelNumber(f, "B", "C"),
                              h = labelNumber(f, "A", "E");
                 return std::sqrt(w * w + d * d + h * h);
             }},
            {"2 (1) ③ height AH", 2, 2, [](auto &p) { return distance(figure(p, 2), "A", "H"); }},
            {"2 (1) ④ x = BC", 2, 3, [](auto &p) { return distance(figure(p, 3), "B", "C"); }},
            {"2 (1) ④ y = AC", 2, 4, [](auto &p) { return distance(figure(p, 3), "A", "C"); }},
            {"2 (1) ⑤ chord AB", 2, 5, [](auto &p) { return distance(figure(p, 4), "A", "B"); }},
            // (2): the area of (1) ③
            {"2 (2) area S", 2, 6,
             [](auto &p) { return triangleArea(figure(p, 2), "A", "B", "C"); }},
            // (3): the coordinates as plotted
            {"2 (3) ① AB", 2, 7, [](auto &p) { return distance(figure(p, 5), "A", "B"); }},
            {"2 (3) ② CD", 2, 8, [](auto &p) { return distance(figure(p, 5), "C", "D"); }},
    };
    return table;
}

} // namespace

class TestPageValues : public QObject
{
    Q_OBJECT
private slots:
    // The figures themselves say what the problems say: the lengths given
    // in the problems are those of the drawing.
    void figuresHoldTheGivenNumbers()
    {
        // problems.first() is read only when the read failed, so an empty problem list is never
        // touched.
        const PageReadResult read = readPageFile(pagePath(2));
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.problems.first().message));
        const PageDescription &p = read.page;
        QCOMPARE(distance(figure(p, 0), "A", "B"), 6.0);
        QCOMPARE(distance(figure(p, 0), "B", "C"), 4.0);
        QCOMPARE(labelNumber(figure(p, 1), "A", "B"), 4.0);
        QCOMPARE(labelNumber(figure(p, 1), "B", "C"), 3.0);
        QCOMPARE(labelNumber(figure(p, 1), "A", "E"), 12.0);
        QCOMPARE(distance(figure(p, 2), "A", "B"), 6.0);
        QCOMPARE(distance(figure(p, 2), "B", "C"), 6.0);
        QCOMPARE(distance(figure(p, 2), "A", "C"), 6.0);
        QCOMPARE(distance(figure(p, 3), "A", "B"), 8.0);
        // ∠A = 30°: BC is half the hypotenuse
        QCOMPARE(distance(figure(p, 3), "B", "C") * 2, distance(figure(p, 3), "A", "B"));
        QCOMPARE(distance(figure(p, 4), "O", "A"), 5.0);
        QCOMPARE(distance(figure(p, 4), "O", "B"), 5.0);
        QCOMPARE(distance(figure(p, 4), "O", "H"), 3.0);
        // The plotted points give AB = √(3² + 4²) = 5 and CD = √(5² + 2²) = √29 for the rows of
        // (3).
        QCOMPARE(point(figure(p, 5), "A"), QPointF(1, 2));
        QCOMPARE(point(figure(p, 5), "B"), QPointF(4, 6));
        QCOMPARE(point(figure(p, 5), "C"), QPointF(-2, 1));
        QCOMPARE(point(figure(p, 5), "D"), QPointF(3, -1));
    }

    // Each data row carries only its index into rows(), tagged with the row's name.
    void everyAcceptedAnswerHasTheValue_data()
    {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < rows().size(); ++i)
            QTest::newRow(rows()[i].name) << int(i);
    }
    void everyAcceptedAnswerHasTheValue()
    {
        QFETCH(int, row);
        const Row &r = rows()[size_t(row)];
        const PageReadResult read = readPageFile(pagePath(r.page));
        QVERIFY(read.ok());
        QVERIFY(size_t(r.box) < read.page.boxes.size());
        // A missing point or label gives NaN here and stops the row before any answer is compared.
        const double expected = r.value(read.page);
        QVERIFY(std::isfinite(expected) && expected > 0);
        const PageBox &box = read.page.boxes[size_t(r.box)];
        QVERIFY(!box.answers.empty());
        for (const CellNotation &answer : box.answers) {
            // Each accepted answer must evaluate, with no separators and exactly kValuePoints
            // values; only the first value is compared.
            const auto value = valueOf(std::span<const AnswerCell>(answer.cells));
            QVERIFY2(value, qPrintable(answer.text));
            QVERIFY2(value->separators.isEmpty() && value->values.size() == size_t(kValuePoints),
                     qPrintable(answer.text));
            const double got = surdValue(value->values.front());
            // The tolerance is relative: for an expected 13, answers may differ by at most 1.3e-8.
            QVERIFY2(std::abs(got - expected) < 1e-9 * expected,
                     qPrintable(QStringLiteral("%1: %2, the figure gives %3")
                                        .arg(answer.text)
                                        .arg(got, 0, 'g', 12)
                                        .arg(expected, 0, 'g', 12)));
        }
    }

    // The boxes the table leaves out hold letters (page 1's proof); a new
    // box with a number for its answer needs a row.
    void everyNumericBoxHasARow()
    {
        // The first answer of each box decides. A box counts as letters when one of its cells is a
        // single letter character; two-character symbols such as 分母 do not count.
        for (int page : {1, 2}) {
            const PageReadResult read = readPageFile(pagePath(page));
            QVERIFY(read.ok());
            for (size_t b = 0; b < read.page.boxes.size(); ++b) {
                const CellNotation &first = read.page.boxes[b].answers.front();
                const bool letters = std::any_of(
                        first.cells.begin(), first.cells.end(), [](const AnswerCell &c) {
                            return c.symbol.size() == 1 && c.symbol.at(0).isLetter();
                        });
                if (letters)
                    continue;
                const bool covered = std::any_of(rows().begin(), rows().end(), [&](const Row &r) {
                    return r.page == page && r.box == int(b);
                });
                // Boxes are named from 1 here, one more than the index in rows().
                QVERIFY2(covered,
                         qPrintable(QStringLiteral("page %1 box %2").arg(page).arg(b + 1)));
            }
        }
    }
};

// Only files are read and numbers computed, so no GUI application is made.
QTEST_GUILESS_MAIN(TestPageValues)
#include "test_page_values.moc"
