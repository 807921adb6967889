// Where a print job goes: the printer is made only when a job or the setup
// needs it; without a printer the job writes into the PDF file given, and a
// cancelled choice prints nothing. The file dialog offers the last file or
// the suggested name in the documents folder.
#include "platform/print_target_ui.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

class TestPrintTarget : public QObject
{
    Q_OBJECT

private slots:
    // the private home of the test has no documents folder yet
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    }
    void printerIsMadeOnFirstUse();
    void pdfFileForTheJob_data();
    void pdfFileForTheJob();
    void dialogStartsAtTheLastFileOrTheSuggestedName_data();
    void dialogStartsAtTheLastFileOrTheSuggestedName();
};

void TestPrintTarget::printerIsMadeOnFirstUse()
{
    PrintTarget target(PdfFileQuestion{QStringLiteral("ページ.pdf")});
    QVERIFY(!target.printerMade());
    QPrinter &printer = target.printer();
    QVERIFY(target.printerMade());
    QCOMPARE(&target.printer(), &printer);
}

void TestPrintTarget::pdfFileForTheJob_data()
{
    QTest::addColumn<QString>("chosen");  // what the chooser answers
    QTest::addColumn<QString>("written"); // the job's file ("" = no job)
    QTest::newRow("pdf name") << "/tmp/x/page.pdf"
                              << "/tmp/x/page.pdf";
    QTest::newRow("upper-case suffix kept") << "/tmp/x/PAGE.PDF"
                                            << "/tmp/x/PAGE.PDF";
    QTest::newRow("name without suffix") << "/tmp/x/page"
                                         << "/tmp/x/page.pdf";
    QTest::newRow("cancelled") << ""
                               << "";
}

void TestPrintTarget::pdfFileForTheJob()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    PrintTarget target(PdfFileQuestion{QStringLiteral("ページ.pdf")});
    target.alwaysPdf = true;
    int asked = 0;
    target.choosePdfFile = [&] {
        ++asked;
        return chosen;
    };
    QPrinter *job = target.forJob(nullptr);
    QCOMPARE(asked, 1);
    QCOMPARE(job != nullptr, !written.isEmpty());
    if (job) {
        QCOMPARE(job, &target.printer());
        QCOMPARE(job->outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(job->outputFileName(), written);
    }
}

void TestPrintTarget::dialogStartsAtTheLastFileOrTheSuggestedName_data()
{
    QTest::addColumn<QString>("last");    // the file the printer wrote last
    QTest::addColumn<QString>("offered"); // the file the dialog starts at
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QTest::newRow("first job") << QString() << docs + "/説明.pdf";
    QTest::newRow("after a job") << "/tmp/earlier.pdf"
                                 << "/tmp/earlier.pdf";
}

void TestPrintTarget::dialogStartsAtTheLastFileOrTheSuggestedName()
{
    QFETCH(QString, last);
    QFETCH(QString, offered);
    QPrinter printer;
    if (!last.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(last);
    }
    QString title, start;
    QStringList filters;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        start = dialog->selectedFiles().value(0);
        dialog->reject();
    });
    const PdfFileQuestion question{QStringLiteral("説明.pdf"), QStringLiteral("PDF (*.pdf)")};
    QCOMPARE(askPdfFile(nullptr, printer, question), QString());
    QCOMPARE(title, QStringLiteral("PDFファイルに印刷"));
    QCOMPARE(filters, QStringList{QStringLiteral("PDF (*.pdf)")});
    QCOMPARE(start, offered);
}

QTEST_MAIN(TestPrintTarget)
#include "test_print_target.moc"
