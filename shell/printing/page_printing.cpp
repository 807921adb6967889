#include "shell/printing/page_printing.h"

#include "platform/messagebox.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace {

// Error numbers of the printing failure message.
constexpr int kErrNoPage = 1;      // no page to print
constexpr int kErrCannotStart = 2; // the printer (or the PDF file) could not be opened
constexpr int kErrPrinting = 3;    // the printer reported an error while printing

// Logical pixels per inch of the page on the screen (15 twips per pixel).
constexpr qreal kScreenDpi = 96.0;

QString printerDescription(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("PDFファイル ") + QDir::toNativeSeparators(printer.outputFileName());
    const QString name = printer.printerName();
    return name.isEmpty() ? QStringLiteral("プリンター") : QStringLiteral("プリンター ") + name;
}

void reportFailure(MessageBoxes &messages, int number, const QString &what)
{
    messages.ask(QStringLiteral("印刷失敗です。Err no=") + QString::number(number) +
                         QLatin1Char('\n') + what,
                 MsgButtons::Ok, MsgIcon::Exclamation);
}

struct PrintLookGuard
{
    const std::function<void(bool)> &look;
    explicit PrintLookGuard(const std::function<void(bool)> &l) : look(l)
    {
        if (look)
            look(true);
    }
    ~PrintLookGuard()
    {
        if (look)
            look(false);
    }
};

} // namespace

bool printPage(QWidget *page, QPrinter &printer, MessageBoxes &messages,
               const std::function<void(bool printing)> &printLook)
{
    if (!page || page->width() <= 0 || page->height() <= 0) {
        reportFailure(messages, kErrNoPage, QStringLiteral("印刷するページがありません。"));
        return false;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    int error = 0;
    {
        PrintLookGuard guard(printLook);
        QPainter painter;
        if (!painter.begin(&printer)) {
            error = kErrCannotStart;
        } else {
            // The page at its size on the screen (96 pixels to the inch),
            // made smaller, proportions kept, when it does not fit into the
            // printable area (never larger); centred across the paper and
            // starting at its top.
            const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
            const QSize size = page->size();
            const qreal screenSize = qreal(printer.resolution()) / kScreenDpi;
            const qreal scale = qMin(
                    screenSize, qMin(area.width() / size.width(), area.height() / size.height()));
            const qreal dx = (area.width() - size.width() * scale) / 2;
            // Recorded first, so that texts and lines reach the printer as
            // such and not as a screen-resolution image.
            QPicture picture;
            {
                QPainter recorder(&picture);
                page->render(&recorder, QPoint(), QRegion(),
                             QWidget::DrawChildren | QWidget::DrawWindowBackground);
            }
            // Playing a picture already scales it from its own resolution to
            // the printer's.
            const qreal played = qreal(printer.logicalDpiX()) / picture.logicalDpiX();
            painter.translate(dx, 0);
            painter.scale(scale / played, scale / played);
            painter.drawPicture(0, 0, picture);
            ok = painter.end();
            if (!ok || printer.printerState() == QPrinter::Error) {
                ok = false;
                error = kErrPrinting;
            }
        }
    }
    QGuiApplication::restoreOverrideCursor();
    if (!ok)
        reportFailure(messages, error,
                      printerDescription(printer) + QStringLiteral(" に印刷できませんでした。"));
    else if (printer.outputFormat() == QPrinter::PdfFormat)
        tellPdfSaved(messages, QDir::toNativeSeparators(
                                       QFileInfo(printer.outputFileName()).absoluteFilePath()));
    return ok;
}

PdfFileQuestion pagePdfQuestion()
{
    return PdfFileQuestion{QStringLiteral("ページ.pdf")};
}

bool printPageFromMenu(QWidget *parent, QWidget *page, PrintTarget &target, MessageBoxes &messages,
                       const std::function<void(bool printing)> &printLook)
{
    if (!page || !page->isVisible())
        return false;
    QPrinter *printer = target.forJob(parent);
    return printer && printPage(page, *printer, messages, printLook);
}

bool printerSetup(QWidget *parent, QPrinter &printer)
{
    // Everything the dialog may change, put back when it is cancelled.
    const QPageLayout layout = printer.pageLayout();
    const QPrinter::OutputFormat format = printer.outputFormat();
    const QString name = printer.printerName();
    const QString file = printer.outputFileName();
    auto restore = [&] {
        if (printer.outputFormat() != format || printer.printerName() != name ||
            printer.outputFileName() != file) {
            if (format == QPrinter::NativeFormat && !name.isEmpty())
                printer.setPrinterName(name);
            else
                printer.setOutputFormat(format);
            // An empty file name would switch a PDF output back to a printer.
            if (!file.isEmpty())
                printer.setOutputFileName(file);
        }
        printer.setPageLayout(layout);
    };

    bool accepted = false;
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        // No printer to choose: the page setup of the PDF output.
        QPageSetupDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("プリンターの設定"));
        accepted = dialog.exec() == QDialog::Accepted;
    } else {
        // The printer choice, with the page setup behind its properties
        // button. Nothing is printed here: its confirming button reads "OK".
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("プリンターの設定"));
        dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
        for (QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>()) {
            if (QPushButton *ok = box->button(QDialogButtonBox::Ok))
                ok->setText(QStringLiteral("OK"));
        }
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        restore();
    return accepted;
}
