// Which rows start a printed page (the header and summary rows are drawn
// again on each page, so a body holds what remains), and the page footer.
#include "markbook/print_pages.h"

#include <QtTest>

class TestPrintPages : public QObject
{
    Q_OBJECT

private slots:
    void starts_data()
    {
        QTest::addColumn<QList<double>>("heights");
        QTest::addColumn<double>("body");
        QTest::addColumn<QList<int>>("starts");
        QTest::newRow("no rows: one page") << QList<double>{} << 100.0 << QList<int>{0};
        QTest::newRow("all on one page") << QList<double>{30, 30, 30} << 100.0 << QList<int>{0};
        QTest::newRow("exactly full") << QList<double>{50, 50, 10} << 100.0 << QList<int>{0, 2};
        QTest::newRow("three pages")
                << QList<double>{40, 40, 40, 40, 40} << 100.0 << QList<int>{0, 2, 4};
        QTest::newRow("a row taller than a page stands alone")
                << QList<double>{20, 250, 20} << 100.0 << QList<int>{0, 1, 2};
        QTest::newRow("tall first row") << QList<double>{250, 20} << 100.0 << QList<int>{0, 1};
    }
    void starts()
    {
        QFETCH(QList<double>, heights);
        QFETCH(double, body);
        QFETCH(QList<int>, starts);
        QCOMPARE(pageStarts(heights, body), starts);
    }

    void footer()
    {
        QCOMPARE(pageFooterText(2, 3, QStringLiteral("2026/12/13")),
                 QStringLiteral("2 / 3 ページ　2026/12/13"));
    }
};

QTEST_GUILESS_MAIN(TestPrintPages)
#include "test_print_pages.moc"
