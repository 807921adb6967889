// Answers as screen readers say them.
#include "answer/reading.h"

#include <QTest>

// Checks answerReading, the spoken form of a row of stored cells, as Qt data-driven tests.
// reading_data lists rows of a compact cell spec with the speech expected for each, and Qt calls
// reading once per row. reading builds StoredCells from that row's spec, then compares the reading
// with the expected speech.
class TestReading : public QObject
{
    Q_OBJECT
private slots:
    void reading_data()
    {
        // cells: symbol and position letter (f normal, b denominator, s
        // numerator), "^" after a raised cell
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("plain") << "2f xf"
                               << "2x";
        QTest::newRow("root") << "3f √f 7f"
                              << "3ルート7";
        QTest::newRow("fraction") << "3b 2s"
                                  << "3 分の 2";
        QTest::newRow("root over a number") << "2b 3s √s 7s"
                                            << "2 分の 3ルート7";
        QTest::newRow("fraction then more") << "3b 2s +f √f 7f"
                                            << "3 分の 2 +ルート7";
        QTest::newRow("exponent") << "xf 2f^ +f 1f"
                                  << "xの2乗+1";
        QTest::newRow("exponent at the end") << "af 2f^"
                                             << "aの2乗";
        QTest::newRow("stored comma") << "2f |f 3f"
                                      << "2,3";
    }
    void reading()
    {
        QFETCH(QString, cells);
        QList<StoredCell> list;
        // SkipEmptyParts turns the "empty" row into an empty list rather than one blank cell.
        for (const QString &c : cells.split(' ', Qt::SkipEmptyParts)) {
            StoredCell s;
            const bool raised = c.endsWith('^');
            // For "2f^": raised, body "2f", symbol "2", level Normal, exponent set.
            const QString body = raised ? c.chopped(1) : c;
            s.symbol = body.chopped(1);
            const QChar pos = body.back();
            // Any letter other than b or s, such as f, gives Normal.
            s.level = pos == 'b'   ? CellLevel::Denominator
                      : pos == 's' ? CellLevel::Numerator
                                   : CellLevel::Normal;
            s.exponent = raised;
            list << s;
        }
        // QTEST compares the result with this row's "spoken" column.
        QTEST(answerReading(list), "spoken");
    }
};

QTEST_MAIN(TestReading)
#include "test_reading.moc"
