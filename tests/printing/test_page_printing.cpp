// Page printing: the page as shown on one sheet, into a PDF file when no
// printer is installed, and the printer setup.
#include "platform/messagebox.h"
#include "shell/printing/page_printing.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A problem page as the pupil sees it: a title, a text, and an answer box
// that draws its answer (a fraction) and has a border unless printing.
class AnswerBoxStub : public QWidget
{
public:
    // The look callback clears this while printing; paintEvent reads it every time it draws.
    bool border = true;
    using QWidget::QWidget;
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (border)
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        // Separate words for the two halves of the fraction let pdftotext confirm that each half
        // reached the sheet.
        p.drawText(QRect(0, 0, width(), height() / 2), Qt::AlignCenter, "ANSWERTOP");
        p.drawLine(4, height() / 2, width() - 4, height() / 2);
        p.drawText(QRect(0, height() / 2, width(), height() / 2), Qt::AlignCenter, "ANSWERBOTTOM");
    }
};

struct PageStub
{
    QWidget page;
    AnswerBoxStub *box;
    QLabel *bottom;
    PageStub()
    {
        // PAGEBOTTOM sits at y 1160, below the printable height. It can only show up in the PDF if
        // the whole page is scaled onto the sheet, not cut off.
        page.resize(640, 1200); // taller than the printable area of a sheet
        page.setAutoFillBackground(true);
        auto *title = new QLabel("ドリルブック   1", &page);
        title->setGeometry(10, 10, 300, 30);
        auto *text = new QLabel("PROBLEMTEXT 三平方の定理", &page);
        text->setGeometry(10, 60, 400, 30);
        box = new AnswerBoxStub(&page);
        box->setGeometry(10, 120, 200, 80);
        bottom = new QLabel("PAGEBOTTOM", &page);
        bottom->setGeometry(10, 1160, 300, 30);
    }
};

// pdftotext writes its text to standard output because of "-". If the tool fails or times out, the
// result is empty, so every contains() check fails.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Returns -1 when pdfinfo fails or prints no "Pages:" line; no page count ever expected equals -1.
int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    if (!p.waitForFinished(60000))
        return -1;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

} // namespace

class TestPagePrinting : public QObject
{
    Q_OBJECT

private slots:
    void printsThePageAsShownOnOnePage();
    void printFailureIsReportedAndBordersComeBack();
    void printsAtScreenSizeShrinkingOnlyWhatDoesNotFit_data();
    void printsAtScreenSizeShrinkingOnlyWhatDoesNotFit();
    void menuPrintsIntoPdfWithoutPrinter_data();
    void menuPrintsIntoPdfWithoutPrinter();
    void printerSetup_data();
    void printerSetup();
};

void TestPagePrinting::printsThePageAsShownOnOnePage()
{
    QTemporaryDir dir;
    PageStub stub;
    stub.page.show();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path() + "/page.pdf");
    // Each box that printPage shows is read back afterwards from messages.shown.
    ScriptedMessageBoxes messages;
    QList<bool> looks;
    QList<bool> bordersWhilePrinting;
    // printPage calls this with true before drawing and false afterwards; here it turns the answer
    // box border off and back on.
    auto look = [&](bool printing) {
        looks << printing;
        stub.box->border = !printing;
    };
    // The box is drawn while printing: record what its border was then.
    struct Spy : QObject
    {
        AnswerBoxStub *box;
        QList<bool> *seen;
        // The filter returns false, so every paint still reaches the box and is only recorded on
        // the way.
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                *seen << box->border;
            return false;
        }
    } spy;
    spy.box = stub.box;
    spy.seen = &bordersWhilePrinting;
    stub.box->installEventFilter(&spy);

    QVERIFY(printPage(&stub.page, printer, messages, look));
    // Setting ZEL_KEEP_PDF copies the output to that path, so it can be looked at by hand.
    if (qEnvironmentVariableIsSet("ZEL_KEEP_PDF"))
        QFile::copy(dir.path() + "/page.pdf", qEnvironmentVariable("ZEL_KEEP_PDF"));

    // the pupil is told where the file went
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].icon, MsgIcon::Information);
    QVERIFY(messages.shown[0].text.startsWith("印刷した内容をPDFファイルに保存しました。"));
    QVERIFY(messages.shown[0].text.endsWith(dir.path() + "/page.pdf"));
    // The print look is put on once and taken off once, in that order.
    QCOMPARE(looks, (QList<bool>{true, false}));
    QVERIFY(stub.box->border);
    QVERIFY(!bordersWhilePrinting.isEmpty());
    QVERIFY(!bordersWhilePrinting.contains(true));
    QCOMPARE(pdfPages(dir.path() + "/page.pdf"), 1);
    const QString text = pdfText(dir.path() + "/page.pdf");
    QVERIFY2(text.contains("PROBLEMTEXT"), qPrintable(text));
    QVERIFY(text.contains("ANSWERTOP"));
    QVERIFY(text.contains("ANSWERBOTTOM"));
    QVERIFY(text.contains("ドリルブック"));
    QVERIFY2(text.contains("PAGEBOTTOM"), "the bottom of a tall page is printed too");
}

void TestPagePrinting::printFailureIsReportedAndBordersComeBack()
{
    PageStub stub;
    stub.page.show();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName("/nonexistent-folder/x/page.pdf");
    ScriptedMessageBoxes messages;
    QList<bool> looks;

    // The folder cannot exist, so the PDF cannot be written. Even so, the look is restored, and
    // one message gives the error number and the file.
    QVERIFY(!printPage(&stub.page, printer, messages, [&](bool p) { looks << p; }));

    QCOMPARE(looks, (QList<bool>{true, false}));
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown[0].text.startsWith("印刷失敗です。Err no="));
    QVERIFY(messages.shown[0].text.contains("page.pdf"));
    // No override cursor is left set after the failure.
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TestPagePrinting::printsAtScreenSizeShrinkingOnlyWhatDoesNotFit_data()
{
    QTest::addColumn<QSize>("size");  // the page on the screen, in pixels
    QTest::addColumn<bool>("shrunk"); // made smaller to fit the paper
    QTest::newRow("small page, screen size") << QSize(300, 200) << false;
    QTest::newRow("page of the program, screen size") << QSize(650, 900) << false;
    QTest::newRow("too wide, shrunk") << QSize(2000, 200) << true;
    QTest::newRow("too tall, shrunk") << QSize(300, 3000) << true;
}

void TestPagePrinting::printsAtScreenSizeShrinkingOnlyWhatDoesNotFit()
{
    QFETCH(QSize, size);
    QFETCH(bool, shrunk);
    QTemporaryDir dir;
    QWidget page;
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, Qt::black);
    page.setPalette(pal);
    page.setAutoFillBackground(true);
    page.resize(size);
    page.show();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path() + "/page.pdf");
    ScriptedMessageBoxes messages;
    QVERIFY(printPage(&page, printer, messages));

    // The sheet rendered at 96 pixels to the inch: the black page keeps its
    // screen size unless it is bigger than the printable area.
    QProcess render;
    render.start("pdftoppm", {"-r", "96", "-png", "-singlefile", dir.path() + "/page.pdf",
                              dir.path() + "/sheet"});
    QVERIFY(render.waitForFinished(60000));
    const QImage sheet(dir.path() + "/sheet.png");
    QVERIFY(!sheet.isNull());
    QRect black;
    // The printed page is the bounding box of every dark pixel, since the page is filled black on
    // a white sheet.
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (qGray(sheet.pixel(x, y)) < 64)
                black |= QRect(x, y, 1, 1);
    // The printable area in inches times 96 is in the same pixels as the 96 dpi render.
    const QSizeF area = printer.pageLayout().paintRect(QPageLayout::Inch).size() * 96;
    // A page that does not fit is scaled by the smaller ratio, so both sides fit. For example, an
    // area of 700 by 1000 and a page of 300 by 3000 gives min(700/300, 1000/3000) = 1/3, which
    // prints as 100 by 1000.
    const qreal scale =
            shrunk ? qMin(area.width() / size.width(), area.height() / size.height()) : 1.0;
    // The shrunk flag in each row must match this printer's area. If a different paper size made
    // 650 by 900 too big, the failure would show up here and not in the size checks.
    QVERIFY(shrunk != (size.width() <= area.width() && size.height() <= area.height()));
    // Up to 2 pixels of difference is allowed for rounding in the render.
    QVERIFY2(qAbs(black.width() - size.width() * scale) <= 2,
             qPrintable(QString("printed %1 x %2").arg(black.width()).arg(black.height())));
    QVERIFY2(qAbs(black.height() - size.height() * scale) <= 2,
             qPrintable(QString("printed %1 x %2").arg(black.width()).arg(black.height())));
    QCOMPARE(pdfPages(dir.path() + "/page.pdf"), 1);
}

void TestPagePrinting::menuPrintsIntoPdfWithoutPrinter_data()
{
    QTest::addColumn<QString>("chosen");  // file name given in the dialog
    QTest::addColumn<QString>("written"); // file that must hold the page
    QTest::newRow("pdf name") << "page.pdf"
                              << "page.pdf";
    QTest::newRow("name without extension") << "page"
                                            << "page.pdf";
    QTest::newRow("cancelled") << ""
                               << "";
}

void TestPagePrinting::menuPrintsIntoPdfWithoutPrinter()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    // With a printer installed, the target would print to it instead of asking for a PDF file.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("a printer is installed here");
    QTemporaryDir dir;
    PageStub stub;
    stub.page.show();
    PrintTarget target(pagePdfQuestion());
    ScriptedMessageBoxes messages;
    int asked = 0;
    target.choosePdfFile = [&] {
        ++asked;
        // An empty answer stands for a cancelled dialog; any other name is put in the temporary
        // folder.
        return chosen.isEmpty() ? QString() : dir.path() + "/" + chosen;
    };
    const bool ok = printPageFromMenu(nullptr, &stub.page, target, messages);
    QCOMPARE(asked, 1);
    QCOMPARE(ok, !written.isEmpty());
    QCOMPARE(messages.shown.size(), written.isEmpty() ? 0 : 1);
    if (!written.isEmpty()) {
        QVERIFY(messages.shown[0].text.endsWith(dir.path() + "/" + written));
        QVERIFY(pdfText(dir.path() + "/" + written).contains("ANSWERTOP"));
    } else
        QVERIFY(QDir(dir.path()).isEmpty());

    // A hidden page prints nothing and asks nothing.
    stub.page.hide();
    target.choosePdfFile = [&] {
        ++asked;
        return QString();
    };
    QVERIFY(!printPageFromMenu(nullptr, &stub.page, target, messages));
    // asked is still 1, so the chooser was never called for the hidden page.
    QCOMPARE(asked, 1);
}

void TestPagePrinting::printerSetup_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK applies the choice") << true;
    QTest::newRow("cancel changes nothing") << false;
}

void TestPagePrinting::printerSetup()
{
    QFETCH(bool, accept);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Portrait);
    const QPageLayout before = printer.pageLayout();
    bool changed = false;
    // A zero-time timer fires once the modal dialog's event loop is running, so it can drive the
    // dialog and then close it.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPageSetupDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The radio button is looked up by its object name. If the dialog on this platform has
        // none, changed stays false and the check is skipped after the call.
        if (auto *landscape = dialog->findChild<QRadioButton *>("landscape")) {
            landscape->click();
            changed = true;
        }
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });

    // The leading :: is needed because the slot named printerSetup hides the free function.
    QCOMPARE(::printerSetup(nullptr, printer), accept);

    if (!changed)
        QSKIP("the page-setup dialog offers no orientation here");
    if (accept)
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    else
        QVERIFY(printer.pageLayout().isEquivalentTo(before));
}

QTEST_MAIN(TestPagePrinting)
#include "test_page_printing.moc"
