// The value check: answers typed with the editor's keys compared by value,
// against each other and against the chapter's installed accepted answers;
// the commit of an answer equal in value but not accepted.
#include "chapter.h"
#include "grading/value_check.h"

#include <QSet>

namespace {

// The box where pairs are typed: the widest one that takes fractions.
constexpr int kScratchBox = 6;

// Writes the keys into the shared scratch box and copies its cells out, so two calls on one
// Chapter give two separate answers. The copy means a later write to the same box cannot change
// the cells already returned.
QList<AnswerCell> typed(Chapter &c, const QString &keys)
{
    c.write(kScratchBox, keys);
    const std::span<const AnswerCell> cells = c.page.answer(kScratchBox);
    return QList<AnswerCell>(cells.begin(), cells.end());
}

} // namespace

// QtTest runs each foo_data slot first to build a table, then runs foo once per row, where QFETCH
// reads that row's columns.
class TestValue : public QObject
{
    Q_OBJECT
private slots:
    void pairs_data();
    void pairs();
    void pageBoxes_data();
    void pageBoxes();
    void sameValueCommitStoredAsWrong();
    void squareParts_data();
    void squareParts();
    void lettersApartAtSomePoint();
    void longAnswerUnreadable();
};

// Each row holds two key sequences and whether they must be equal in value. The rows cover equal
// values in another form, close but unequal values, and inputs with no value at all.
void TestValue::pairs_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("√8 = 2√2") << "[√]8"
                              << "2[√]2" << true;
    QTest::newRow("6/√2 = 3√2") << "[分母][√]2[分子]6"
                                << "3[√]2" << true;
    QTest::newRow("√63/2 = (3√7)/2") << "[分母]2[分子][√]63"
                                     << "[分母]2[分子]3[√]7" << true;
    QTest::newRow("3/2√7 = (3√7)/2") << "[分母]2[分子]3[普通][√]7"
                                     << "[分母]2[分子]3[√]7" << true;
    QTest::newRow("1/√3 = √3/3") << "[分母][√]3[分子]1"
                                 << "[分母]3[分子][√]3" << true;
    QTest::newRow("2/(√3+1) = √3-1") << "[分母][√]3[√]+1[分子]2"
                                     << "[√]3[√]-1" << true;
    QTest::newRow("1/(√2+√3) = √3-√2") << "[分母][√]2[√]+[√]3[分子]1"
                                       << "[√]3[√]-[√]2" << true;
    QTest::newRow("√2√3 = √6") << "[√]2[√][√]3"
                               << "[√]6" << true;
    QTest::newRow("√34 ≠ √33") << "[√]34"
                               << "[√]33" << false;
    QTest::newRow("√8 ≠ 2√3") << "[√]8"
                              << "2[√]3" << false;
    QTest::newRow("c(m+n) = cm+cn") << "c(m+n)"
                                    << "cm+cn" << true;
    QTest::newRow("cn+cm = cm+cn") << "cn+cm"
                                   << "cm+cn" << true;
    QTest::newRow("c(m-n) ≠ cm+cn") << "c(m-n)"
                                    << "cm+cn" << false;
    QTest::newRow("cm ≠ cn") << "cm"
                             << "cn" << false;
    QTest::newRow("x² = xx") << "x[指数]2"
                             << "xx" << true;
    QTest::newRow("x² ≠ 2x") << "x[指数]2"
                             << "2x" << false;
    QTest::newRow("x² ≠ x³") << "x[指数]2"
                             << "x[指数]3" << false;
    QTest::newRow("(x+1)² = x²+2x+1") << "(x+1)[指数]2"
                                      << "x[指数]2[指数]+2x+1" << true;
    QTest::newRow("(2x)² = 4x²") << "(2x)[指数]2"
                                 << "4x[指数]2" << true;
    QTest::newRow("2x² ≠ 4x²") << "2x[指数]2"
                               << "4x[指数]2" << false;
    QTest::newRow("-x² ≠ x²") << "-x[指数]2"
                              << "x[指数]2" << false;
    QTest::newRow("x^-1 = 1/x") << "x[指数]-1"
                                << "[分母]x[分子]1" << true;
    // This holds only because every letter takes a positive value at each point (checked in
    // lettersApartAtSomePoint), so the root of x² is x itself rather than its absolute value.
    QTest::newRow("√(x²) under the root = x") << "[√]x[√][指数]2"
                                              << "x" << true;
    QTest::newRow("6ab÷3a = 2b") << "6ab/3a"
                                 << "2b" << true;
    QTest::newRow("2×3 = 6") << "2*3"
                             << "6" << true;
    QTest::newRow("0.5 = 1/2") << "0.5"
                               << "[分母]2[分子]1" << true;
    QTest::newRow("{2(a+b)}² = 4(a+b)²") << "{2(a+b)}[指数]2"
                                         << "4(a+b)[指数]2" << true;
    QTest::newRow("π r² = r²π") << "[π]r[指数]2"
                                << "r[指数]2[指数][π]" << true;
    // An equation compares side by side. Here the left sides match and 6/2 on the right equals 3.
    QTest::newRow("x=6/2 = x=3") << "x=[分母]2[分子]6"
                                 << "x=3" << true;
    // Swapping the sides of an equation counts as a different answer, so the sides are not
    // compared as a relation.
    QTest::newRow("x=3 ≠ 3=x") << "x=3"
                               << "3=x" << false;
    // From here on, every row expects false even where both sides are typed identically. An answer
    // with no value never equals anything, not even itself.
    QTest::newRow("unbalanced (m+n") << "c(m+n"
                                     << "c(m+n)" << false;
    QTest::newRow("mismatched (m+n}") << "c(m+n}"
                                      << "c(m+n)" << false;
    QTest::newRow("± has no value") << "[±]3"
                                    << "[±]3" << false;
    QTest::newRow("∠ has no value") << "[∠]a"
                                    << "[∠]a" << false;
    QTest::newRow("two decimal points") << "1.2.3"
                                        << "1.2.3" << false;
    QTest::newRow("root of a negative") << "[√]-4"
                                        << "[√]-4" << false;
    QTest::newRow("division by zero") << "[分母]0[分子]1"
                                      << "[分母]0[分子]1" << false;
    // The pair is refused although 0⁰ is often taken as 1, so 0 to the 0 has no value here.
    QTest::newRow("0 to the 0") << "0[指数]0"
                                << "1" << false;
    // The number has 19 digits, one more than longAnswerUnreadable accepts in a number, so it has
    // no value even though it is compared with itself.
    QTest::newRow("huge number") << "9999999999999999999"
                                 << "9999999999999999999" << false;
    QTest::newRow("huge power") << "99999[指数]9"
                                << "99999[指数]9" << false;
    // 1 to any power is 1, yet the pair is refused. This shows the bound on exponents is applied
    // before any value is worked out.
    QTest::newRow("exponent beyond the bound") << "1[指数]99"
                                               << "1" << false;
    QTest::newRow("letter exponent") << "2[指数]x"
                                     << "2[指数]x" << false;
}

void TestValue::pairs()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    Chapter c;
    const QList<AnswerCell> first = typed(c, a);
    const QList<AnswerCell> second = typed(c, b);
    // A key the editor refused would leave a different answer in the box than the row describes.
    // Requiring that no messages were shown keeps each row testing what its keys say.
    QVERIFY2(c.msgs.shown.isEmpty(), qPrintable(c.msgs.texts().join('\n')));
    // The comparison is made in both orders, so sameValue must be symmetric for every row.
    QCOMPARE(sameValue(first, second), equal);
    QCOMPARE(sameValue(second, first), equal);
}

// Against the accepted answers of the page: the mark stays cell for cell,
// the value check says whether a refused answer has the right value.
void TestValue::pageBoxes_data()
{
    // Box numbers index the accepted answers that c.load() installs for page 1. correct is the
    // cell-for-cell mark, and sameValue is the value check against those same answers.
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("correct");
    QTest::addColumn<bool>("sameValue");
    QTest::newRow("0 cn") << 0 << "cn" << true << true;
    QTest::newRow("0 n×c") << 0 << "n*c" << false << true;
    QTest::newRow("0 c+n") << 0 << "c+n" << false << false;
    QTest::newRow("2 c(m+n)") << 2 << "c(m+n)" << true << true;
    QTest::newRow("2 cm+cn") << 2 << "cm+cn" << true << true;
    QTest::newRow("2 nc+cm") << 2 << "nc+cm" << false << true;
    QTest::newRow("2 c×(m+n)") << 2 << "c*(m+n)" << false << true;
    QTest::newRow("2 c(m-n)") << 2 << "c(m-n)" << false << false;
    QTest::newRow("3 √33") << 3 << "[√]33" << true << true;
    QTest::newRow("3 √34") << 3 << "[√]34" << false << false;
    // An unclosed bracket makes the answer unreadable, so it is neither marked correct nor equal
    // in value, although its digits match the accepted √33.
    QTest::newRow("3 √33 unclosed bracket") << 3 << "[√]33(" << false << false;
    QTest::newRow("4 √128") << 4 << "[√]128" << false << true;
    QTest::newRow("4 2√32") << 4 << "2[√]32" << false << true;
    QTest::newRow("4 8√2") << 4 << "8[√]2" << true << true;
    QTest::newRow("4 16/√2") << 4 << "[分母][√]2[分子]16" << false << true;
    QTest::newRow("5 √63/2") << 5 << "[分母]2[分子][√]63" << false << true;
    QTest::newRow("5 3/2√7") << 5 << "[分母]2[分子]3[普通][√]7" << true << true;
    QTest::newRow("5 21/√28") << 5 << "[分母][√]28[分子]21" << false << true;
    QTest::newRow("5 3√7") << 5 << "3[√]7" << false << false;
    QTest::newRow("6 2") << 6 << "2" << true << true;
    QTest::newRow("6 √4") << 6 << "[√]4" << false << true;
    QTest::newRow("7 √244") << 7 << "[√]244" << false << true;
    QTest::newRow("7 2√62") << 7 << "2[√]62" << false << false;
}

// Every row marked correct also expects sameValue true, so the value check also accepts the
// accepted answers themselves.
void TestValue::pageBoxes()
{
    QFETCH(int, box);
    QFETCH(QString, keys);
    QFETCH(bool, correct);
    QFETCH(bool, sameValue);
    Chapter c;
    QVERIFY(c.load());
    c.write(box, keys);
    QVERIFY2(c.msgs.shown.isEmpty(), qPrintable(c.msgs.texts().join('\n')));
    // Page 1 is passed explicitly to both checks, and both read the cells left in the box by the
    // write.
    QCOMPARE(checkAnswer(*c.fx.state, 1, box, c.page.answer(box)), correct);
    QCOMPARE(sameValueAsAccepted(*c.fx.state, 1, box, c.page.answer(box)), sameValue);
}

// An answer of the right value in another form is stored, counted and
// judged exactly as any other answer that is not accepted.
void TestValue::sameValueCommitStoredAsWrong()
{
    Chapter c;
    QVERIFY(c.load());
    c.write(4, "[√]128");
    // The commit still reports Stored for a refused answer. correct and sameValue travel
    // separately in the result, and only correct affects the mark.
    const CommitResult r = commitAnswer(*c.fx.state, c.fx.paths(), c.msgs, 1, c.page);
    QCOMPARE(r.outcome, CommitOutcome::Stored);
    QVERIFY(!r.correct);
    QVERIFY(r.sameValue);
    QVERIFY(!c.page.marks[4]);
    // The box is counted as attempted but never correct, the same as for any wrong answer.
    const BoxStatus &status = c.fx.state->boxStatus[1][4];
    QVERIFY(status.attempted && !status.correctOnce);
    QCOMPARE(c.fx.state->answerNumber[1][4], 1);
    // The record is named by page 1, box 4 and answer number 1, matching the count checked just
    // above.
    QVERIFY(QFile::exists(c.fx.records(answerRecordFileName(1, 4, 1))));

    // a wrong value and an accepted answer say nothing of the kind
    c.write(4, "[√]127");
    QVERIFY(!commitAnswer(*c.fx.state, c.fx.paths(), c.msgs, 1, c.page).sameValue);
    c.write(4, "8[√]2");
    // The accepted answer comes back with sameValue false. The flag is only raised for an answer
    // that was refused yet has the right value.
    const CommitResult accepted = commitAnswer(*c.fx.state, c.fx.paths(), c.msgs, 1, c.page);
    QVERIFY(accepted.correct && !accepted.sameValue);
}

// splitSquare writes n as square² × squareFree. For example, 128 = 8² × 2 and 108 = 2²·3³ = 6² ×
// 3. Where the split cannot be settled it returns no value, and that row's square columns are
// zeros that are never read.
void TestValue::squareParts_data()
{
    QTest::addColumn<quint64>("n");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<quint64>("square");
    QTest::addColumn<quint64>("squareFree");
    QTest::newRow("1") << quint64(1) << true << quint64(1) << quint64(1);
    QTest::newRow("128") << quint64(128) << true << quint64(8) << quint64(2);
    QTest::newRow("2²·3³") << quint64(108) << true << quint64(6) << quint64(3);
    QTest::newRow("large prime") << quint64(1'000'000'007) << true << quint64(1)
                                 << quint64(1'000'000'007);
    QTest::newRow("square of a prime above the trial limit")
            << quint64(10007) * 10007 << true << quint64(10007) << quint64(1);
    QTest::newRow("two primes above the trial limit")
            << quint64(10007) * 10009 << true << quint64(1) << quint64(10007) * 10009;
    // 10¹⁸ = 2¹⁸·5¹⁸ is made only of small primes, so it splits fully into 10⁹ squared times 1.
    QTest::newRow("small factors of a huge number")
            << quint64(1'000'000'000'000'000'000) << true << quint64(1'000'000'000) << quint64(1);
    // With three primes above the trial limit the remaining factor cannot be settled, so no split
    // is returned. A square of one such prime and a product of two of them are still settled.
    QTest::newRow("three primes above the trial limit")
            << quint64(10007) * 10009 * 10037 << false << quint64(0) << quint64(0);
}

void TestValue::squareParts()
{
    QFETCH(quint64, n);
    QFETCH(bool, settled);
    QFETCH(quint64, square);
    QFETCH(quint64, squareFree);
    const std::optional<exact::SquareSplit> split = exact::splitSquare(n);
    QCOMPARE(split.has_value(), settled);
    if (split) {
        QCOMPARE(split->square, square);
        QCOMPARE(split->squareFree, squareFree);
    }
}

// Two different letters must differ at one point at least, or "x" and "y"
// would be equal in value.
void TestValue::lettersApartAtSomePoint()
{
    // π is included along with both cases of the Latin letters, so it must differ from every
    // letter as well.
    QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZπ");
    QSet<QString> seen;
    for (QChar l : letters) {
        QString key;
        // The values of a letter at points 0 to kValuePoints-1 are joined into one key. Two
        // letters with equal keys would take equal values at every point.
        for (int p = 0; p < kValuePoints; ++p) {
            const exact::Rational v = letterValue(l.unicode(), p);
            // Numerator and denominator must both be positive at every point.
            QVERIFY(v.num > 0 && v.den > 0);
            key += QStringLiteral("%1/%2 ").arg(v.num).arg(v.den);
        }
        // On a repeated key, the failure message names the letter and its values.
        QVERIFY2(!seen.contains(key), qPrintable(QString(l) + QLatin1Char(' ') + key));
        seen.insert(key);
    }
}

void TestValue::longAnswerUnreadable()
{
    // The list is one cell longer than the longest answer allowed, so it must have no value even
    // though each cell is a plain digit.
    const QList<AnswerCell> ones(kAnswerMaxLength + 1, cell(QStringLiteral("1")));
    QVERIFY(!valueOf(ones));
    // Eighteen ones still read as a number, which pairs with the refused 19-digit row in
    // pairs_data.
    QVERIFY(valueOf(std::span(ones).first(18))); // the most digits of a number
    // An empty answer has no value.
    QVERIFY(!valueOf(std::span<const AnswerCell>()));
}

// The test runs with a core application only, with no GUI.
QTEST_GUILESS_MAIN(TestValue)
#include "test_value.moc"
