// The problem page as the pupil sees it, compared with reference pictures of
// chapter 361's page 1 taken before the page was described by a file: on the
// screen at device pixel ratio 1 and 2, and printed into a PDF file.
//
// Run with ZEL_PAGE_REFERENCE_OUT=<folder> to write the pictures of the page
// as it is now into that folder instead of comparing (page_1x.png,
// page_2x.png, page.pdf): that is how tests/pages/reference/ was made.
//
// Tolerance: a pixel counts as different when one colour channel differs by
// more than kChannelSlack; at most kDifferentShare of the pixels may differ
// (about 20 pixels of the page at scale 1, 80 at scale 2). Texts, lines and
// the figures come out of the same fonts and the same painter calls, so the
// page drawn from its file matched the compiled one to 3 or 4 pixels: the
// white gap behind the "8" of figure ③ is now as wide as its label plus a
// margin, as on the other dimension line, one pixel wider than before. One
// label moved by a pixel, or a missing letter, changes more pixels than that.
#include "answer/editor.h"
#include "answer/ui/answer_box_widget.h"
#include "core/session.h"
#include "grading/tables.h"
#include "grading/ui/problem_page.h"
#include "platform/app_setup_ui.h"
#include "platform/busy_pointer.h"
#include "platform/messagebox.h"
#include "platform/volumes.h"
#include "shell/printing/page_printing.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kChannelSlack = 64;
constexpr double kDifferentShare = 4e-5;
constexpr int kPdfDpi = 100;

QString referenceDir()
{
    return qEnvironmentVariable("ZEL_SOURCE_DIR") + "/tests/pages/reference";
}

// The share of pixels that differ by more than the slack; 1 when the sizes
// differ.
double differentShare(const QImage &a, const QImage &b, QImage *diff = nullptr)
{
    if (a.size() != b.size())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (diff)
        *diff = QImage(x.size(), QImage::Format_RGB32);
    qint64 different = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::max({std::abs(qRed(p[col]) - qRed(q[col])),
                                    std::abs(qGreen(p[col]) - qGreen(q[col])),
                                    std::abs(qBlue(p[col]) - qBlue(q[col]))});
            if (d > kChannelSlack)
                ++different;
            if (diff)
                diff->setPixel(col, row, d > kChannelSlack ? qRgb(255, 0, 0) : p[col]);
        }
    }
    return double(different) / (double(x.width()) * x.height());
}

QImage rasterisePdf(const QString &pdf, const QString &outBase)
{
    QProcess p;
    p.start("pdftoppm", {"-r", QString::number(kPdfDpi), "-png", "-singlefile", pdf, outBase});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QImage();
    return QImage(outBase + ".png");
}

} // namespace

class TestPageLook : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp;
    Session session;
    ScriptedMessageBoxes messages;
    FixedVolumeSource volumes;
    NullBusyPointer busy;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<GradingState> grading;
    std::unique_ptr<AnswerEditor> editor;
    std::unique_ptr<ProblemPage> page;

    // Writes `image` as reference when asked to, else compares it with the
    // reference of that name.
    void compareWithReference(const QImage &image, const QString &name)
    {
        const QString out = qEnvironmentVariable("ZEL_PAGE_REFERENCE_OUT");
        if (!out.isEmpty()) {
            QVERIFY(QDir().mkpath(out));
            QVERIFY(image.save(out + "/" + name));
            return;
        }
        const QImage reference(referenceDir() + "/" + name);
        QVERIFY2(!reference.isNull(), qPrintable(name));
        QImage diff;
        const double share = differentShare(image, reference, &diff);
        qInfo("%s: a share of %.6f of the pixels differs", qPrintable(name), share);
        if (share > kDifferentShare) {
            const QString keep = tmp->filePath("diff_" + name);
            diff.save(keep);
            image.save(tmp->filePath("now_" + name));
            tmp->setAutoRemove(false);
            QFAIL(qPrintable(QStringLiteral("%1: %2 of the pixels differ (see %3)")
                                     .arg(name)
                                     .arg(share)
                                     .arg(keep)));
        }
    }

    QImage render(qreal dpr)
    {
        QImage image(page->size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::white);
        page->render(&image);
        return image;
    }

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        session.paths.programDir = qEnvironmentVariable("ZEL_RUNTIME_DIR");
        session.paths.contentRoot = session.paths.programDir + "/CDROM";
        platform = std::make_unique<Platform>(Platform{messages, volumes, busy});
        grading = std::make_unique<GradingState>();
        editor = std::make_unique<AnswerEditor>(EditorVariant::drillbook(), messages);
        page = std::make_unique<ProblemPage>(*editor, *grading, session, *platform);
        page->firstLoadTimer()->stop();
        // every box with its border and every mark in its place
        for (int b = 0; b < 8; ++b) {
            page->box(b)->show();
            page->mark(b)->show();
        }
    }

    void screenLooksAsBefore_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QString>("name");
        QTest::newRow("1x") << qreal(1) << "page_1x.png";
        QTest::newRow("2x") << qreal(2) << "page_2x.png";
    }
    void screenLooksAsBefore()
    {
        QFETCH(qreal, dpr);
        QFETCH(QString, name);
        compareWithReference(render(dpr), name);
    }

    void printLooksAsBefore()
    {
        const QString pdf = tmp->filePath("page.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(printPage(page.get(), printer, messages,
                          [this](bool printing) { page->setPrintLook(printing); }));
        const QString out = qEnvironmentVariable("ZEL_PAGE_REFERENCE_OUT");
        if (!out.isEmpty()) {
            QFile::remove(out + "/page.pdf");
            QVERIFY(QFile::copy(pdf, out + "/page.pdf"));
            return;
        }
        const QImage now = rasterisePdf(pdf, tmp->filePath("now_pdf"));
        const QImage before =
                rasterisePdf(referenceDir() + "/page.pdf", tmp->filePath("reference_pdf"));
        QVERIFY(!now.isNull());
        QVERIFY(!before.isNull());
        QImage diff;
        const double share = differentShare(now, before, &diff);
        qInfo("page.pdf: a share of %.6f of the pixels differs", share);
        if (share > kDifferentShare) {
            diff.save(tmp->filePath("diff_pdf.png"));
            tmp->setAutoRemove(false);
        }
        QVERIFY2(share <= kDifferentShare,
                 qPrintable(QStringLiteral("PDF: %1 of the pixels differ (see %2)")
                                    .arg(share)
                                    .arg(tmp->filePath("diff_pdf.png"))));
    }
};

QTEST_MAIN(TestPageLook)
#include "test_page_look.moc"
